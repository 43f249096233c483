// How bubbles end: points, thawing beside a pop, the death bubble, dropping and popping.
#include <gtest/gtest.h>

#include "engine/Animation.h"
#include "engine/Physics.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;
using engine::Vector3;

namespace {
// The first string is the highest row: the red here is found at column 0, row 2, and the last
// string is row 0.
const std::vector<std::string> kOneRow = {"R . . . . . . . . . . .", " . . . . . . . . . . .",
                                          ". . . . . . . . . . . ."};
}

// In the table a drop is worth 20 + 40 * streak, so a streak of 8 gives 340. A kid adds 500 to a
// pop and 490 to a drop: 70 becomes 570 and 340 becomes 830.
TEST(BubblePoints, PoppedAndDroppedByStreakWithAndWithoutAKid) {
    struct Case {
        int streak;
        bool dropped, kid;
        int points;
    } cases[] = {
        {0, false, false, 0},  {1, false, false, 10}, {8, false, false, 70}, {0, false, true, 500},
        {1, false, true, 510}, {8, false, true, 570}, {0, true, false, 20},  {1, true, false, 60},
        {8, true, false, 340}, {0, true, true, 510},  {1, true, true, 550},  {8, true, true, 830},
    };
    BoardFixture f(kOneRow);
    Bubble* b = f.MakeShot(0, {0, 0, 0});
    for (const Case& c : cases) {
        b->subID = c.kid ? 51 : -1;
        // The counter that should not matter is set to 99, so reading the wrong one gives a
        // visibly wrong score.
        f.gc->shootScoredCount = c.dropped ? 99 : c.streak;
        f.gc->shootDropedCount = c.dropped ? c.streak : 99;
        EXPECT_EQ(b->CalculatePoint({}, c.dropped, -1), c.points)
            << c.streak << (c.dropped ? " dropped" : " popped") << (c.kid ? " kid" : "");
    }
}

TEST(BubbleThaw, PoppingBesideIceGivesItThePoppedColour) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int thawed;  // the ice's kind afterwards
    } cases[] = {
        {"a blue",
         {"B B I . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0},
        {"a lock holding blue",
         {"B LB I . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        Bubble* ice = f.board->BubbleAt(2, 2);
        // The bubble template's KillID lets pops thaw their neighbours.
        EXPECT_EQ(f.board->BubbleAt(0, 2)->KillID, 0);
        f.ShootInto(0, 0, 1);
        // The ice takes its new kind at once, before any time passes. Its frosted state and sprite
        // are checked only after the 0.3 s that follow.
        EXPECT_EQ(ice->ID, c.thawed) << c.name;
        f.Run(0.3f);
        EXPECT_EQ(ice->FrostedState, 0) << c.name;
        EXPECT_NE(ice->ShowingPart->name().find("BubbleNormal0"), std::string::npos) << c.name;
    }
}

TEST(BubbleThaw, ABubbleCarryingPowersNeverThaws) {
    BoardFixture f(
        {"B I . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* blue = f.board->BubbleAt(0, 2);
    Bubble* ice = f.board->BubbleAt(1, 2);
    // Any non-zero effectID means the bubble carries a power, and that alone keeps the
    // neighbouring ice at kind 12.
    blue->effectID = 1;
    blue->DisconnectBubble(true);
    f.Run(0.3f);
    EXPECT_EQ(ice->ID, 12);
    EXPECT_EQ(ice->FrostedState, 1);
    // The blue was the ice's only neighbour, so cutting the blue's links must leave the ice with
    // none. Unlinking works on both sides even when nothing thaws.
    EXPECT_TRUE(ice->linkedBubbles.empty());
}

TEST(BubbleDeath, AfterTheLastKidItBurstsLikeAnyBubble) {
    BoardFixture f(
        {"D . . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* death = f.board->BubbleAt(0, 2);
    f.gm->targetKid = 2;
    // Both of the two kids are already saved, so this burst must not end the game. With result at
    // 1 the same bubble explodes instead, as tested further down.
    f.gm->result = 2;
    f.gc->StartSequence(death->Kill({}, -1));
    f.Run(1.3f);
    EXPECT_FALSE(f.gc->gameEnded);
    EXPECT_FALSE(death->gameObject()->activeSelf());
}

TEST(BubbleEnding, APopFinishesInactiveAfterItsDelay) {
    BoardFixture f(kOneRow);
    Bubble* red = f.board->BubbleAt(0, 2);
    // Each count delays the pop by 0.05 s.
    red->dieDelayCount = 4;  // 0.2 s
    f.gc->StartSequence(red->Kill({}, -1));
    // The burst takes 1.1 s after the 0.2 s delay, so it ends at 1.3 s. The checks at 1.25 s and
    // 1.35 s bracket that moment.
    f.Run(0.2f + 1.05f);
    EXPECT_TRUE(red->gameObject()->activeSelf());
    f.Run(0.1f);
    EXPECT_FALSE(red->gameObject()->activeSelf());
    EXPECT_TRUE(red->markedToKill);
}

TEST(BubbleEnding, ADropHopsALittleThenFallsAndEnds) {
    BoardFixture f(kOneRow);
    Bubble* red = f.board->BubbleAt(0, 2);
    const float y0 = red->gameObject()->position().y;
    f.gc->StartSequence(red->Drop({}, -1));
    // The bubble leaves the board node as soon as the drop starts, before any frame has run, so it
    // no longer moves with the board.
    EXPECT_EQ(red->gameObject()->parent(), nullptr);
    f.Run(1.f / 60);
    ASSERT_NE(red->rigid, nullptr);
    // One 0.02 s step of (+-60, 60..70) on a body of mass 1: a hop of 1.2-1.4 units/s.
    const engine::Vector2 v = red->rigid->velocity();
    EXPECT_LE(std::fabs(v.x), 1.25f);
    // The push alone gives at least 60 * 0.02 = 1.2 upwards. The lower limit leaves room for
    // gravity acting in the same step.
    EXPECT_GT(v.y, 0.9f);
    EXPECT_LT(v.y, 1.45f);
    // By now the hop is over and the bubble is below its starting height, but it needs more time
    // to finish and become inactive.
    f.Run(0.75f);
    EXPECT_LT(red->gameObject()->position().y, y0);
    f.Run(1.2f);
    EXPECT_FALSE(red->gameObject()->activeSelf());
}

TEST(BubbleDeath, WithKidsLeftItExplodesAndEndsTheLevel) {
    BoardFixture f(
        {"D . . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* death = f.board->BubbleAt(0, 2);
    f.gm->targetKid = 2;
    f.gm->result = 1;
    f.gc->StartSequence(death->Kill({}, -1));
    // The level is still running at 0.7 s and has ended by 0.9 s, so the end waits for part of the
    // explosion.
    f.Run(0.7f);
    EXPECT_FALSE(f.gc->gameEnded);
    f.Run(0.2f);
    EXPECT_TRUE(f.gc->gameEnded);
    EXPECT_TRUE(death->gameObject()->activeSelf());  // it stays to show its explosion
    EXPECT_EQ(death->anim->currentName(), "DeathExplose");
}

TEST(BubbleEnding, APoweredPopPlaysItsTimelineBeforeItsBurstEnds) {
    // Sun alone lasts 0.2 s, fire + water + vine 4.5 s; the pop's own 1.1 s follows either.
    for (auto [effect, seconds] : {std::pair{8, 0.2f}, std::pair{7, 4.5f}}) {
        BoardFixture f(kOneRow);
        Bubble* red = f.board->BubbleAt(0, 2);
        // Without a pop delay, the power's timeline is all that comes before the burst.
        red->dieDelayCount = 0;
        red->effectID = effect;
        f.gc->StartSequence(red->Kill({}, -1));
        // For the sun the end falls at 0.2 + 1.1 = 1.3 s, checked at 1.25 s and 1.35 s. For the
        // three combined powers it falls at 5.6 s, checked at 5.55 s and 5.65 s.
        f.Run(seconds + 1.05f);
        EXPECT_TRUE(red->gameObject()->activeSelf()) << effect;
        f.Run(0.1f);
        EXPECT_FALSE(red->gameObject()->activeSelf()) << effect;
    }
}
