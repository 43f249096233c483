#include "app/session/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "app/session/PlaySession.h"
#include "board/BubbleBoard.h"
#include "board/BubbleBoardEndless.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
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

double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow,
                int effectID, int shotsLeft) {
    if (landing.lost) return -1000;
    if (landing.bumper) return -50;
    auto* list = board.GetBubbleList();
    if (!list) return 0;
    const float R = Bubble::BUBBLE_RADIUS;
    const double height = landing.point.y * 0.3;
    std::vector<Bubble*> group;
    std::unordered_set<const Bubble*> seen;
    const bool power = effectID >= 1 && effectID <= 15;
    if (power) {
        group = PowerArea(board, landing.point, effectID);
        seen.insert(group.begin(), group.end());
    } else {
        // The bubbles the shot will sit beside once it snaps, and the same-colour group it
        // joins.
        for (Bubble* b : *list)
            if (Alive(b) && b->ID == colour &&
                engine::Vector2::Distance(b->gameObject()->position().xy(), landing.point.xy()) <
                    R * 1.3f &&
                seen.insert(b).second)
                group.push_back(b);
        for (size_t i = 0; i < group.size(); ++i)
            for (Bubble* n : group[i]->linkedBubbles)
                if (Alive(n) && n->ID == colour && seen.insert(n).second) group.push_back(n);
        if (group.size() + 1 < 3) return (group.empty() ? -2.0 : 4.0) + height;
    }

    // What falls once the group has popped: everything no longer joined to the ceiling row or
    // to a cloud.
    std::unordered_set<const Bubble*> held;
    std::vector<Bubble*> frontier;
    for (Bubble* b : *list)
        if (Alive(b) && !seen.count(b) &&
            (b->_positionY == ceilingRow || BubbleKinds::Kind(b->ID).holdsUp))
            if (held.insert(b).second) frontier.push_back(b);
    for (size_t i = 0; i < frontier.size(); ++i)
        for (Bubble* n : frontier[i]->linkedBubbles)
            if (Alive(n) && !seen.count(n) && held.insert(n).second) frontier.push_back(n);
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

Choice Choose(PlaySession& session, bool lanterns) {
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
    std::vector<Candidate> colours{{gc->_loadedBubble->ID, gc->_loadedBubble->effectID, false}};
    if (gc->_waitingBubble && (gc->_waitingBubble->ID != gc->_loadedBubble->ID ||
                               gc->_waitingBubble->effectID != gc->_loadedBubble->effectID))
        colours.push_back({gc->_waitingBubble->ID, gc->_waitingBubble->effectID, true});
    // The shots left after this one.
    const int shotsLeft = gc->RemainingBubbles() - 1;
    // Each set of full lanterns the loaded bubble could carry, as the powers it would add.
    const std::vector<Bottle::Lantern> full =
        lanterns ? FullLanterns(*gc) : std::vector<Bottle::Lantern>{};
    const int loadedEffect = gc->_loadedBubble->effectID;
    std::vector<int> powerSets;
    for (unsigned set = 1; set < (1u << full.size()); ++set)
        powerSets.push_back(static_cast<int>(set));
    auto powersOf = [&](int set) {
        int effect = loadedEffect;
        for (size_t i = 0; i < full.size(); ++i)
            if (set & (1 << i)) effect |= BubbleKinds::Kind(full[i].powerID).power;
        return effect;
    };
    Choice powered;
    powered.value = -1e9;
    for (float angle = 12.f; angle <= 168.f; angle += 0.75f) {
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

bool PlayLevel(PlaySession& session, int64_t maxFrames, std::vector<Choice>* played,
               bool lanterns) {
    if (!session.RunUntil([&] { return session.Started() || session.Finished(); }, maxFrames))
        return false;
    while (!session.Finished() && session.frames() < maxFrames) {
        const int64_t left = maxFrames - session.frames();
        if (!session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); }, left))
            break;
        if (session.Finished()) break;
        const Choice c = Choose(session, lanterns);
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
