#include "app/session/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

// A set of bubbles for one evaluation, in one flat table: the bot weighs dozens of aims for
// every shot, and a node-based set made an allocation for every bubble each of them reached.
class BubbleSet {
  public:
    // True when `b` was not in the set yet.
    bool insert(const Bubble* b) {
        if ((_count + 1) * 2 > _slots.size()) Grow();
        const size_t at = Find(b);
        if (_slots[at]) return false;
        _slots[at] = b;
        ++_count;
        return true;
    }
    bool count(const Bubble* b) const { return !_slots.empty() && _slots[Find(b)] != nullptr; }

  private:
    size_t Find(const Bubble* b) const {
        const size_t mask = _slots.size() - 1;
        size_t i = ((reinterpret_cast<uintptr_t>(b) >> 4) * 0x9E3779B97F4A7C15ull >> 20) & mask;
        while (_slots[i] && _slots[i] != b) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<const Bubble*> old(_slots.empty() ? 64 : 2 * _slots.size(), nullptr);
        old.swap(_slots);
        for (const Bubble* b : old)
            if (b) _slots[Find(b)] = b;
    }
    std::vector<const Bubble*> _slots;
    size_t _count = 0;
};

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

double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow,
                int effectID, int shotsLeft) {
    if (landing.lost) return -1000;
    if (landing.bumper) return -50;
    auto* list = board.GetBubbleList();
    if (!list) return 0;
    const float R = Bubble::BUBBLE_RADIUS;
    const double height = landing.point.y * 0.3;
    std::vector<Bubble*> group;
    BubbleSet seen;
    const bool power = effectID >= 1 && effectID <= 15;
    auto besideLanding = [&](const Bubble* b) {
        return engine::Vector2::Distance(b->gameObject()->position().xy(), landing.point.xy()) <
               R * 1.3f;
    };
    if (power) {
        group = PowerArea(board, landing.point, effectID);
        for (Bubble* b : group) seen.insert(b);
    } else if (effectID == BubbleIDs::POWER_RAINBOW) {
        // The rainbow pops every neighbouring group of two or more, whatever its colour.
        for (Bubble* n : *list) {
            if (!Alive(n) || seen.count(n) || !BubbleKinds::Kind(n->ID).rainbowTarget ||
                !besideLanding(n))
                continue;
            std::vector<Bubble*> joined{n};
            BubbleSet mark;
            mark.insert(n);
            for (size_t i = 0; i < joined.size(); ++i)
                for (Bubble* m : joined[i]->linkedBubbles)
                    if (Alive(m) && m->ID == n->ID && mark.insert(m)) joined.push_back(m);
            if (joined.size() < 2) continue;
            for (Bubble* m : joined)
                if (seen.insert(m)) group.push_back(m);
        }
        if (group.empty()) return -2.0 + height;
    } else {
        // The bubbles the shot will sit beside once it snaps, and the same-colour group it
        // joins.
        for (Bubble* b : *list)
            if (Alive(b) && b->ID == colour && besideLanding(b) && seen.insert(b))
                group.push_back(b);
        for (size_t i = 0; i < group.size(); ++i)
            for (Bubble* n : group[i]->linkedBubbles)
                if (Alive(n) && n->ID == colour && seen.insert(n)) group.push_back(n);
        if (group.size() + 1 < 3) return (group.empty() ? -2.0 : 4.0) + height;
    }

    // What falls once the group has popped: everything no longer joined to the ceiling row or
    // to a cloud.
    BubbleSet held;
    std::vector<Bubble*> frontier;
    for (Bubble* b : *list)
        if (Alive(b) && !seen.count(b) &&
            (b->_positionY == ceilingRow || BubbleKinds::Kind(b->ID).holdsUp))
            if (held.insert(b)) frontier.push_back(b);
    for (size_t i = 0; i < frontier.size(); ++i)
        for (Bubble* n : frontier[i]->linkedBubbles)
            if (Alive(n) && !seen.count(n) && held.insert(n)) frontier.push_back(n);
    int dropped = 0, kids = 0, badboons = 0, pluses = 0;
    for (Bubble* b : group) {
        if (b->subID == BubbleIDs::SUB_KID) ++kids;
        // A badboon takes two shots when it pops, not when it drops.
        if (b->subID == BubbleIDs::SUB_BADBOON) ++badboons;
        if (b->subID == BubbleIDs::SUB_PLUS) ++pluses;
    }
    for (Bubble* b : *list)
        if (Alive(b) && !seen.count(b) && !held.count(b)) {
            ++dropped;
            if (b->subID == BubbleIDs::SUB_KID) ++kids;
        }
    // Two shots are worth about one good pop each; the last ones are worth the level.
    const double badboonCost = shotsLeft - 2 * badboons + 2 * pluses <= 0 ? 5000.0 : 45.0;
    return 20.0 + 10.0 * static_cast<double>(group.size()) + 25.0 * dropped + 1000.0 * kids +
           height - badboonCost * badboons + 30.0 * pluses;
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
    for (float angle = 12.f; angle <= 168.f; angle += 0.75f) {
        // An angle no press in the aiming area gives is no shot at all.
        if (!session.CanAim(angle)) continue;
        const Landing landing = Follow(*board, start, angle, ceilingY);
        for (const Candidate& c : colours) {
            // A swap costs a little: keep the launcher order unless it clearly pays.
            const double v = Evaluate(*board, landing, c.colour, ceilingRow, c.effect, shotsLeft) -
                             (c.swap ? 3.0 : 0.0);
            if (v > best.value) best = {angle, c.swap, v, {}};
        }
        for (int set : powerSets) {
            const double v = Evaluate(*board, landing, gc->_loadedBubble->ID, ceilingRow,
                                      powersOf(set), shotsLeft);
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
