/*
 * Picks shots by trying a fan of angles and scoring where each would end. PlayLevel waits on the
 * session until a shot can be taken, then asks Choose, which traces each angle once with Follow
 * and scores the landing with Evaluate, for the loaded colour and for the waiting one if it
 * differs. The best pair of angle and colour is played, after a swap when the waiting bubble won.
 * The frame budget bounds the waiting.
 */
#include "play/Autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "board/BubbleBoard.h"
#include "board/BubbleBoardEndless.h"
#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"
#include "play/headless/PlaySession.h"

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
    // 400 steps of 0.3 cap the path at 120 units; a shot that has met nothing by then counts as
    // lost.
    for (int step = 0; step < 400; ++step) {
        const Vector3 next{p.x + v.x, p.y + v.y, p.z};
        if (Bubble* met = board.MeetAnyBubble(next, false, nullptr)) {
            // The landing is the last free point, not the one that touched.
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
        // The overshoot is cut off, not mirrored, so the flight goes on from exactly the wall
        // limit.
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

double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow) {
    if (landing.lost) return -1000;
    if (landing.bumper) return -50;
    auto* list = board.GetBubbleList();
    if (!list) return 0;
    const float R = Bubble::BUBBLE_RADIUS;
    // The bubbles the shot will sit beside once it snaps.
    std::vector<Bubble*> touching;
    // BUBBLE_RADIUS is the pitch between bubbles, so a neighbour lies about one R away. The extra
    // 30 percent allows for a stopping point that has not snapped to its cell yet.
    for (Bubble* b : *list)
        if (Alive(b) && engine::Vector2::Distance(b->gameObject()->position().xy(),
                                                  landing.point.xy()) < R * 1.3f)
            touching.push_back(b);
    // The same-colour group the shot joins.
    std::vector<Bubble*> group;
    std::unordered_set<const Bubble*> seen;
    for (Bubble* t : touching)
        if (t->ID == colour && seen.insert(t).second) group.push_back(t);
    // `group` grows while it is walked, hence the index: each bubble added has its own links
    // searched in turn. `seen` ends up as the set that would pop.
    for (size_t i = 0; i < group.size(); ++i)
        for (Bubble* n : group[i]->linkedBubbles)
            if (Alive(n) && n->ID == colour && seen.insert(n).second) group.push_back(n);

    const double height = landing.point.y * 0.3;
    // The shot itself is the third member, so two on the board are enough to pop. Below that,
    // joining one like bubble beats joining none: at height 3 the scores are 4.9 and -1.1.
    if (group.size() + 1 < 3) return (group.empty() ? -2.0 : 4.0) + height;

    // What falls once the group has popped: everything no longer joined to the ceiling row or
    // to a cloud.
    std::unordered_set<const Bubble*> held;
    std::vector<Bubble*> frontier;
    for (Bubble* b : *list)
        if (Alive(b) && !seen.count(b) &&
            (b->_positionY == ceilingRow || BubbleKinds::Kind(b->ID).holdsUp))
            if (held.insert(b).second) frontier.push_back(b);
    // Whatever the links reach from these anchors without passing through the popped group stays
    // up.
    for (size_t i = 0; i < frontier.size(); ++i)
        for (Bubble* n : frontier[i]->linkedBubbles)
            if (Alive(n) && !seen.count(n) && held.insert(n).second) frontier.push_back(n);
    int dropped = 0, kids = 0;
    for (Bubble* b : group)
        if (b->subID == BubbleIDs::SUB_KID) ++kids;
    for (Bubble* b : *list)
        if (Alive(b) && !seen.count(b) && !held.count(b)) {
            ++dropped;
            if (b->subID == BubbleIDs::SUB_KID) ++kids;
        }
    // A group of 2 with 3 dropped, one of them a kid, gives 20 + 20 + 75 + 1000 = 1115 plus
    // height, so one kid outweighs many pops.
    return 20.0 + 10.0 * static_cast<double>(group.size()) + 25.0 * dropped + 1000.0 * kids +
           height;
}

Choice Choose(PlaySession& session) {
    Choice best;
    // Below even a lost shot's -1000, so the first angle tried replaces it. When nothing can be
    // shot, this value comes back with the default angle.
    best.value = -1e9;
    GameplayController* gc = session.controller();
    IBubbleBoard* board = gc ? gc->_bubbleBoard : nullptr;
    if (!gc || !board || !gc->_loadedBubble) return best;
    const Vector3 start = gc->LoadedPosition->position();
    // The puzzle board hangs from its ceiling row; the endless board from its top row, and a
    // shot always meets a bubble below the highest one.
    float ceilingY = board->gameObject()->position().y;
    // Evaluate compares this with `_positionY`, and the boards number their top row differently:
    // mapSizeY against the row count less one.
    int ceilingRow = 0;
    if (BubbleBoard* puzzle = session.board()) {
        ceilingRow = puzzle->mapData.mapSizeY;
    } else if (BubbleBoardEndless* endless = session.endlessBoard()) {
        ceilingY = endless->highestBubblePos + Bubble::BUBBLE_RADIUS;
        ceilingRow = endless->_currentRowCount - 1;
    }
    std::vector<std::pair<int, bool>> colours{{gc->_loadedBubble->ID, false}};
    // With equal colours a swap could only score the same less its cost, so it is not tried.
    if (gc->_waitingBubble && gc->_waitingBubble->ID != gc->_loadedBubble->ID)
        colours.push_back({gc->_waitingBubble->ID, true});
    // 209 angles, from 12 to 168 degrees.
    for (float angle = 12.f; angle <= 168.f; angle += 0.75f) {
        const Landing landing = Follow(*board, start, angle, ceilingY);
        for (auto [colour, swap] : colours) {
            // A swap costs a little: keep the launcher order unless it clearly pays.
            const double v = Evaluate(*board, landing, colour, ceilingRow) - (swap ? 3.0 : 0.0);
            // Strictly greater, so a tie keeps the earlier find: the lower angle, and the loaded
            // bubble before the swap.
            if (v > best.value) best = {angle, swap, v};
        }
    }
    return best;
}

bool PlayLevel(PlaySession& session, int64_t maxFrames, std::vector<Choice>* played) {
    if (!session.RunUntil([&] { return session.Started() || session.Finished(); }, maxFrames))
        return false;
    while (!session.Finished() && session.frames() < maxFrames) {
        // The budget is measured on the session's own frame counter, so each wait here gets only
        // what is left.
        const int64_t left = maxFrames - session.frames();
        if (!session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); }, left))
            break;
        if (session.Finished()) break;
        const Choice c = Choose(session);
        if (c.swapFirst) {
            session.TapSwap();
            session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); },
                             maxFrames - session.frames());
        }
        if (played) played->push_back(c);
        if (!session.PlayShot(c.angle, maxFrames - session.frames())) break;
    }
    // Asks the session, not how the loop ended: running out of frames or a shot that failed gives
    // false unless the level has finished.
    return session.Finished();
}

}  // namespace Autoplay
