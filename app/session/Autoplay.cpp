#include "app/session/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "app/session/PlaySession.h"
#include "board/BubbleBoard.h"
#include "board/BubbleBoardEndless.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/Configurations.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"

using engine::Vector3;

namespace Autoplay {

Landing Follow(IBubbleBoard& board, Vector3 start, float angleDegrees, float ceilingY) {
    Landing out;
    const float rad = angleDegrees * engine::Mathf::Deg2Rad;
    // The flight moves 1.2 x the velocity per frame; the velocity is the unit aim / 4.
    engine::Vector2 v{std::cos(rad) * 0.3f, std::sin(rad) * 0.3f};
    Vector3 p = start;
    const float R = Bubble::BUBBLE_RADIUS;
    const float left = GameplayController::LeftWall + R / 2;
    const float right = GameplayController::RightWall - R / 2;
    for (int step = 0; step < 400; ++step) {
        const Vector3 next{p.x + v.x, p.y + v.y, p.z};
        if (Bubble* met = board.MeetAnyBubble(next, false, nullptr)) {
            out.point = p;
            out.met = met;
            out.bumper = BubbleIDs::IsABounce(met->ID);
            return out;
        }
        p = next;
        if (p.y >= ceilingY) {
            out.point = {p.x, ceilingY, p.z};
            return out;
        }
        if (p.x < left) {
            v.x = -v.x;
            p.x = left;
        } else if (p.x > right) {
            v.x = -v.x;
            p.x = right;
        }
    }
    out.lost = true;
    return out;
}

namespace {

bool Alive(const Bubble* b) {
    return b && !b->markedToKill && b->gameObject()->activeInHierarchy();
}

}  // namespace

std::vector<Bubble*> PowerArea(IBubbleBoard& board, Vector3 at, int effectID) {
    std::vector<Bubble*> area;
    auto* list = board.GetBubbleList();
    if (!list) return area;
    const float R = Bubble::BUBBLE_RADIUS;
    const float pitch = R - 0.06f;
    // The band of whole rows, the column (or three) above, and the radius around the shot that
    // each combination clears; the board's processes decide the real area.
    int rowFrom = 1, rowTo = 0;
    float columnHalf = -1, radius = -1;
    switch (effectID) {
        case 1:
        case 9:
            radius = 2.05f * R;
            break;
        case 2:
            rowFrom = rowTo = 0;
            break;
        case 3:
            radius = 2.05f * R;
            rowFrom = -1, rowTo = 1;
            break;
        case 4:
            columnHalf = 0.3f * R;
            break;
        case 5:
            radius = 2.05f * R;
            columnHalf = 1.05f * R;
            break;
        case 6:
            rowFrom = -1, rowTo = 1;
            columnHalf = 1.05f * R;
            break;
        case 8:
            radius = 1.1f * R;
            break;
        case 10:
            radius = 1.1f * R;
            rowFrom = 0, rowTo = 1;
            break;
        case 12:
            radius = 1.1f * R;
            columnHalf = 0.3f * R;
            break;
        case 7:
        case 11:
        case 13:
        case 14:
            rowFrom = -3, rowTo = 3;
            break;
        case 15:
            rowFrom = -4, rowTo = 4;
            break;
        default:
            return area;
    }
    for (Bubble* b : *list) {
        if (!Alive(b)) continue;
        const Vector3 p = b->gameObject()->position();
        const int rows = static_cast<int>(std::lround((p.y - at.y) / pitch));
        const float dx = std::fabs(p.x - at.x);
        const bool inBand = rows >= rowFrom && rows <= rowTo;
        const bool inColumn = columnHalf >= 0 && dx <= columnHalf && rows >= 1 && rows <= 6;
        const bool inRadius = radius >= 0 && engine::Vector2::Distance(p.xy(), at.xy()) <= radius;
        const bool takes = BubbleKinds::Kind(b->ID).removable || (inColumn && b->effectID > 0);
        if ((inBand || inColumn || inRadius) && takes) area.push_back(b);
    }
    return area;
}

namespace {

// The board as one choice reads it: its live bubbles with what Evaluate asks of each, and their
// live neighbours by index. A choice weighs some two hundred aims against a board that does not
// change meanwhile, and reading every bubble's object again for each of them was most of the
// bot's time.
class BoardView {
  public:
    BoardView(IBubbleBoard& board, int ceilingRow) : _board(board) {
        auto* list = board.GetBubbleList();
        if (!list) return;
        _hasList = true;
        for (const Bubble* b : *list)
            if (Alive(b)) _list.push_back(IndexOf(b));
        // Neighbours outside the list still join groups and hold bubbles up: they get cells too.
        for (size_t i = 0; i < _cells.size(); ++i)
            for (const Bubble* n : _cells[i].bubble->linkedBubbles) {
                if (!Alive(n)) continue;
                const int at = IndexOf(n);  // may add a cell: index again afterwards
                _cells[i].links.push_back(at);
            }
        for (Cell& c : _cells) {
            const BubbleKinds::BubbleKind& kind = BubbleKinds::Kind(c.bubble->ID);
            c.anchored = c.bubble->_positionY == ceilingRow || kind.holdsUp;
            c.rainbowTarget = kind.rainbowTarget;
        }
        _seen.assign(_cells.size(), 0);
        _held.assign(_cells.size(), 0);
        _joined.assign(_cells.size(), 0);
    }

    double Evaluate(const Landing& landing, int colour, int effectID, int shotsLeft);

  private:
    // What falls once a set of bubbles has popped, and the kids among it.
    struct Fall {
        int dropped = 0, kids = 0;
    };
    Fall FallAfter(const std::vector<int>& popped, uint32_t seen);

    struct Cell {
        const Bubble* bubble;
        engine::Vector2 at;
        int id, sub;
        bool anchored = false, rainbowTarget = false;
        std::vector<int> links;
    };

    int IndexOf(const Bubble* b) {
        auto [it, added] = _index.emplace(b, static_cast<int>(_cells.size()));
        if (added)
            _cells.push_back(
                {b, b->gameObject()->position().xy(), b->ID, b->subID, false, false, {}});
        return it->second;
    }
    // Marks `i` in `marks` for the current stamp; true when it was not marked yet.
    bool Mark(std::vector<uint32_t>& marks, int i, uint32_t stamp) {
        uint32_t& m = marks[static_cast<size_t>(i)];
        if (m == stamp) return false;
        m = stamp;
        return true;
    }

    IBubbleBoard& _board;
    bool _hasList = false;
    std::vector<Cell> _cells;
    std::vector<int> _list;  // the list's live entries, in list order
    std::unordered_map<const Bubble*, int> _index;
    // Neighbouring aims mostly pop the same bubbles: what falls is kept by the set popped.
    std::map<std::vector<int>, Fall> _falls;
    // Per-evaluation sets as stamps: a cell is in a set when its mark holds that set's stamp.
    std::vector<uint32_t> _seen, _held, _joined;
    uint32_t _stamp = 0;
};

// Everything no longer joined to the ceiling row or to a cloud once `popped` (the cells marked
// `seen`) has gone.
BoardView::Fall BoardView::FallAfter(const std::vector<int>& popped, uint32_t seen) {
    std::vector<int> key = popped;
    std::sort(key.begin(), key.end());
    key.erase(std::unique(key.begin(), key.end()), key.end());
    const auto known = _falls.find(key);
    if (known != _falls.end()) return known->second;
    auto inSeen = [&](int i) { return _seen[static_cast<size_t>(i)] == seen; };
    const uint32_t held = ++_stamp;
    std::vector<int> frontier;
    for (int b : _list)
        if (!inSeen(b) && _cells[static_cast<size_t>(b)].anchored && Mark(_held, b, held))
            frontier.push_back(b);
    for (size_t i = 0; i < frontier.size(); ++i)
        for (int n : _cells[static_cast<size_t>(frontier[i])].links)
            if (!inSeen(n) && Mark(_held, n, held)) frontier.push_back(n);
    Fall fall;
    for (int b : _list)
        if (!inSeen(b) && _held[static_cast<size_t>(b)] != held) {
            ++fall.dropped;
            if (_cells[static_cast<size_t>(b)].sub == BubbleIDs::SUB_KID) ++fall.kids;
        }
    _falls.emplace(std::move(key), fall);
    return fall;
}

double BoardView::Evaluate(const Landing& landing, int colour, int effectID, int shotsLeft) {
    if (landing.lost) return -1000;
    if (landing.bumper) return -50;
    if (!_hasList) return 0;
    const float R = Bubble::BUBBLE_RADIUS;
    const double height = landing.point.y * 0.3;
    const uint32_t seen = ++_stamp;
    std::vector<int> group;
    const bool power = effectID >= 1 && effectID <= 15;
    auto besideLanding = [&](const Cell& c) {
        return engine::Vector2::Distance(c.at, landing.point.xy()) < R * 1.3f;
    };
    if (power) {
        for (Bubble* b : PowerArea(_board, landing.point, effectID)) {
            group.push_back(_index.at(b));
            Mark(_seen, group.back(), seen);
        }
    } else if (effectID == BubbleIDs::POWER_RAINBOW) {
        // The rainbow pops every neighbouring group of two or more, whatever its colour.
        std::vector<int> joined;
        for (int n : _list) {
            const Cell& c = _cells[static_cast<size_t>(n)];
            if (_seen[static_cast<size_t>(n)] == seen || !c.rainbowTarget || !besideLanding(c))
                continue;
            const uint32_t mark = ++_stamp;
            joined.assign(1, n);
            Mark(_joined, n, mark);
            for (size_t i = 0; i < joined.size(); ++i)
                for (int m : _cells[static_cast<size_t>(joined[i])].links)
                    if (_cells[static_cast<size_t>(m)].id == c.id && Mark(_joined, m, mark))
                        joined.push_back(m);
            if (joined.size() < 2) continue;
            for (int m : joined)
                if (Mark(_seen, m, seen)) group.push_back(m);
        }
        if (group.empty()) return -2.0 + height;
    } else {
        // The bubbles the shot will sit beside once it snaps, and the same-colour group it
        // joins.
        for (int b : _list) {
            const Cell& c = _cells[static_cast<size_t>(b)];
            if (c.id == colour && besideLanding(c) && Mark(_seen, b, seen)) group.push_back(b);
        }
        for (size_t i = 0; i < group.size(); ++i)
            for (int n : _cells[static_cast<size_t>(group[i])].links)
                if (_cells[static_cast<size_t>(n)].id == colour && Mark(_seen, n, seen))
                    group.push_back(n);
        if (group.size() + 1 < 3) return (group.empty() ? -2.0 : 4.0) + height;
    }

    int kids = 0, badboons = 0, pluses = 0;
    for (int b : group) {
        const int sub = _cells[static_cast<size_t>(b)].sub;
        if (sub == BubbleIDs::SUB_KID) ++kids;
        // A badboon takes two shots when it pops, not when it drops.
        if (sub == BubbleIDs::SUB_BADBOON) ++badboons;
        if (sub == BubbleIDs::SUB_PLUS) ++pluses;
    }
    const Fall fall = FallAfter(group, seen);
    const int dropped = fall.dropped;
    kids += fall.kids;
    // Two shots are worth about one good pop each; the last ones are worth the level.
    const double badboonCost = shotsLeft - 2 * badboons + 2 * pluses <= 0 ? 5000.0 : 45.0;
    return 20.0 + 10.0 * static_cast<double>(group.size()) + 25.0 * dropped + 1000.0 * kids +
           height - badboonCost * badboons + 30.0 * pluses;
}

}  // namespace

double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow,
                int effectID, int shotsLeft) {
    return BoardView(board, ceilingRow).Evaluate(landing, colour, effectID, shotsLeft);
}

namespace {

// The lanterns whose power the loaded bubble could take now: shown, full and not yet on it.
std::vector<Bottle::Lantern> FullLanterns(const GameplayController& gc) {
    std::vector<Bottle::Lantern> full;
    if (!gc.bottles) return full;
    for (int n = 1; n <= 4; ++n) {
        const Bottle::Lantern l = gc.bottles->ByNumber(n);
        if (l.bottle && l.bottle->activeInHierarchy() && l.water &&
            l.water->fillAmount >= Bottle::FULL && gc.bottles->CheckValid(n))
            full.push_back(l);
    }
    return full;
}

// A blast worth less than this more than the best plain shot keeps its lanterns for later.
constexpr double LANTERN_MARGIN = 10;

}  // namespace

Choice Choose(PlaySession& session, bool lanterns, int loadedEffect) {
    Choice best;
    best.value = -1e9;
    GameplayController* gc = session.controller();
    IBubbleBoard* board = gc ? gc->_bubbleBoard : nullptr;
    if (!gc || !board || !gc->_loadedBubble) return best;
    const Vector3 start = gc->LoadedPosition->position();
    // The puzzle board hangs from its ceiling row; the endless board from its top row, and a
    // shot always meets a bubble below the highest one.
    float ceilingY = board->gameObject()->position().y;
    int ceilingRow = 0;
    if (BubbleBoard* puzzle = session.board()) {
        ceilingRow = puzzle->mapData.mapSizeY;
    } else if (BubbleBoardEndless* endless = session.endlessBoard()) {
        ceilingY = endless->highestBubblePos + Bubble::BUBBLE_RADIUS;
        ceilingRow = endless->_currentRowCount - 1;
    }
    struct Candidate {
        int colour, effect;
        bool swap;
    };
    const int effect = loadedEffect >= 0 ? loadedEffect : gc->_loadedBubble->effectID;
    std::vector<Candidate> colours{{gc->_loadedBubble->ID, effect, false}};
    // Powers belong to the loaded slot and go with it across a swap; only a plain shot's colour
    // changes.
    if (gc->_waitingBubble && effect == BubbleIDs::POWER_NONE &&
        gc->_waitingBubble->ID != gc->_loadedBubble->ID)
        colours.push_back({gc->_waitingBubble->ID, effect, true});
    // The shots left after this one.
    const int shotsLeft = gc->RemainingBubbles() - 1;
    // Each set of full lanterns the loaded bubble could carry, as the powers it would add.
    const std::vector<Bottle::Lantern> full =
        lanterns ? FullLanterns(*gc) : std::vector<Bottle::Lantern>{};
    std::vector<int> powerSets;
    for (unsigned set = 1; set < (1u << full.size()); ++set)
        powerSets.push_back(static_cast<int>(set));
    auto powersOf = [&](int set) {
        int powers = effect;
        for (size_t i = 0; i < full.size(); ++i)
            if (set & (1 << i)) powers |= BubbleKinds::Kind(full[i].powerID).power;
        return powers;
    };
    Choice powered;
    powered.value = -1e9;
    BoardView view(*board, ceilingRow);
    for (float angle = 12.f; angle <= 168.f; angle += 0.75f) {
        // An angle no press in the aiming area gives is no shot at all.
        if (!session.CanAim(angle)) continue;
        const Landing landing = Follow(*board, start, angle, ceilingY);
        for (const Candidate& c : colours) {
            // A swap costs a little: keep the launcher order unless it clearly pays.
            const double v =
                view.Evaluate(landing, c.colour, c.effect, shotsLeft) - (c.swap ? 3.0 : 0.0);
            if (v > best.value) best = {angle, c.swap, v, {}};
        }
        for (int set : powerSets) {
            const double v =
                view.Evaluate(landing, gc->_loadedBubble->ID, powersOf(set), shotsLeft);
            if (v > powered.value) {
                powered = {angle, false, v, {}};
                for (size_t i = 0; i < full.size(); ++i)
                    if (set & (1 << i))
                        powered.lanterns.push_back(Bottle::ColourOfNumber(full[i].number));
            }
        }
    }
    if (!powered.lanterns.empty() && powered.value > best.value + LANTERN_MARGIN) return powered;
    return best;
}

namespace {

using Configurations::BoosterItem;

int Owned(BoosterItem item) {
    return engine::SettingsStore::Instance().GetInt(BoosterManager::KeyOf(item), 0);
}

// The booster's button is on the bar and takes taps.
bool Offered(const GameplayController& gc, BoosterItem item) {
    engine::SceneObject* button = gc.booster ? gc.booster->ButtonOf(item) : nullptr;
    auto* tap = button ? button->GetComponent<engine::Button>() : nullptr;
    return tap && tap->interactable && button->activeInHierarchy();
}

bool Spend(PlaySession& session, BoosterItem item, BoostersUsed* used) {
    if (Owned(item) <= 0 || !Offered(*session.controller(), item)) return false;
    if (!session.UseBooster(item)) return false;
    if (used) ++(*used)[BoosterManager::KeyOf(item)];
    return true;
}

// The anti boosters of the bad bubbles on the board.
std::vector<BoosterItem> AntisFor(PlaySession& session) {
    std::vector<BoosterItem> wanted;
    auto want = [&](BoosterItem item) {
        if (std::find(wanted.begin(), wanted.end(), item) == wanted.end()) wanted.push_back(item);
    };
    IBubbleBoard* board = session.controller()->_bubbleBoard;
    auto* list = board ? board->GetBubbleList() : nullptr;
    if (!list) return wanted;
    for (Bubble* b : *list) {
        if (!Alive(b)) continue;
        const BubbleKinds::BubbleKind& k = BubbleKinds::Kind(b->ID);
        if (b->subID == BubbleIDs::SUB_BADBOON) want(Configurations::ANTI_BADBOON);
        if (k.antiBooster && k.touch == BubbleKinds::Touch::SetsOffDeath)
            want(Configurations::ANTI_DEATH);
        if (k.antiBooster && k.drainsLanterns) want(Configurations::ANTI_LATERNDRAIN);
    }
    return wanted;
}

// A shot that makes no group is worth less than this (Evaluate's plain pop starts at 20).
constexpr double kNoGroup = 20.0;

// The shot to take now, after spending what the rules above call for.
Choice ChooseWithBoosters(PlaySession& session, bool lanterns, BoostersUsed* used) {
    GameplayController* gc = session.controller();
    if (!gc->IsSuperAim()) Spend(session, Configurations::SUPERAIM, used);
    if (gc->booster && !gc->booster->IsBubbleQueue())
        Spend(session, Configurations::SUPERSWAP, used);
    for (BoosterItem anti : AntisFor(session)) Spend(session, anti, used);
    const Choice plain = Choose(session, lanterns);
    if (plain.value >= kNoGroup || !gc->_loadedBubble ||
        gc->_loadedBubble->effectID != BubbleIDs::POWER_NONE || !plain.lanterns.empty())
        return plain;
    const std::pair<BoosterItem, int> shots[] = {
        {Configurations::RAINBOW, BubbleIDs::POWER_RAINBOW},
        {Configurations::DRAGONEGG, BubbleIDs::POWER_DRAGON}};
    for (const auto& [item, effect] : shots) {
        if (Owned(item) <= 0 || !Offered(*gc, item)) continue;
        if (Choose(session, false, effect).value > plain.value + 10 && Spend(session, item, used))
            return Choose(session);
    }
    return plain;
}

}  // namespace

bool PlayLevel(PlaySession& session, int64_t maxFrames, std::vector<Choice>* played, bool lanterns,
               BoostersUsed* boosters) {
    if (!session.RunUntil([&] { return session.Started() || session.Finished(); }, maxFrames))
        return false;
    while (!session.Finished() && session.frames() < maxFrames) {
        const int64_t left = maxFrames - session.frames();
        if (!session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); }, left))
            break;
        if (session.Finished()) break;
        const Choice c = ChooseWithBoosters(session, lanterns, boosters);
        for (int colour : c.lanterns) session.TapLantern(colour);
        if (c.swapFirst) {
            session.TapSwap();
            session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); },
                             maxFrames - session.frames());
        }
        if (played) played->push_back(c);
        if (!session.PlayShot(c.angle, maxFrames - session.frames())) break;
    }
    return session.Finished();
}

}  // namespace Autoplay
