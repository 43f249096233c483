/*
 * Checks the small calculations behind a game by feeding them numbers and comparing the answers,
 * without playing a level. Scores are turned into stars, bar positions, points and text; aim
 * angles into velocity, branch angles and an index; times into points on a curve; and typed shot
 * lists into angles or an error. Inputs sit mostly on the edges of a rule, where a changed
 * comparison would show first.
 */
#include <gtest/gtest.h>

#include "app/commands/PlayCommands.h"
#include "features/MovingQueue.h"
#include "play/GameplayController.h"
#include "play/Scoring.h"

// Reaching a threshold is enough: 2000 gives two stars and 1999 one. A score below the first
// threshold still gives one star.
TEST(ScoringTest, StarsAtTheThresholds) {
    const std::array<int, 3> t{1000, 2000, 4000};
    struct Case {
        int score, stars;
    };
    for (const Case c :
         {Case{500, 1}, Case{1999, 1}, Case{2000, 2}, Case{3999, 2}, Case{4000, 3}, Case{9000, 3}})
        EXPECT_EQ(Scoring::StarsFor(c.score, t), c.stars) << c.score;
}

// The marks fit a bar 100 wide centred on zero, each placed by its share of the third threshold:
// 1000 / 4000 is 0.25, and 0.25 * 100 - 50 is -25.
TEST(ScoringTest, StarMarksSitOnTheBarByThreshold) {
    const std::array<int, 3> t{1000, 2000, 4000};
    EXPECT_FLOAT_EQ(Scoring::StarMarkX(0, t), -25.f);
    EXPECT_FLOAT_EQ(Scoring::StarMarkX(1, t), 0.f);
    EXPECT_FLOAT_EQ(Scoring::StarMarkX(2, t), 50.f);
    // A level without thresholds must not divide by zero.
    EXPECT_FLOAT_EQ(Scoring::StarMarkX(1, {0, 0, 0}), 50.f);
}

TEST(ScoringTest, StarBarRunsAheadAndIsFullAboveTheThirdThreshold) {
    const std::array<int, 3> t{1000, 2000, 4000};
    EXPECT_FLOAT_EQ(Scoring::StarBarScale(0, t, 0), 0.f);
    // The plain share would be 1072 / 4000 = 0.268, so at 0.305 the bar is ahead of the score.
    // Even so it starts at zero and is not yet full at exactly 4000.
    EXPECT_NEAR(Scoring::StarBarScale(1072, t, 0), 0.25f + 0.055f, 1e-5);
    EXPECT_LT(Scoring::StarBarScale(4000, t, 0), 1.f);
    EXPECT_FLOAT_EQ(Scoring::StarBarScale(4100, t, 0), 1.f);
}

TEST(ScoringTest, PointsOfPoppedAndDroppedBubbles) {
    struct Case {
        int streak;
        bool kid;
        int popped, dropped;
    };
    // Dropped points fit 20 + 40 per streak step, so streak 8 gives 340. A kid adds 500 to popped
    // points but 490 to dropped ones. Popped points are not simply ten per step: streak 8 gives
    // 70.
    for (const Case c :
         {Case{0, false, 0, 20}, Case{1, false, 10, 60}, Case{8, false, 70, 340},
          Case{0, true, 500, 510}, Case{1, true, 510, 550}, Case{8, true, 570, 830}}) {
        EXPECT_EQ(Scoring::PoppedPoints(c.streak, c.kid), c.popped) << c.streak << c.kid;
        EXPECT_EQ(Scoring::DroppedPoints(c.streak, c.kid), c.dropped) << c.streak << c.kid;
    }
}

TEST(ScoringTest, ScoresShowThousandsSeparators) {
    EXPECT_EQ(Scoring::FormatThousands(0), "0");
    EXPECT_EQ(Scoring::FormatThousands(999), "999");
    EXPECT_EQ(Scoring::FormatThousands(1000), "1,000");
    EXPECT_EQ(Scoring::FormatThousands(1234567), "1,234,567");
}

TEST(AimRulesTest, VelocityBranchAnglesAndAimIndex) {
    GameplayController gc;
    const auto v = gc.GetVelocity(90);
    EXPECT_NEAR(v.x, 0.f, 1e-6);
    EXPECT_NEAR(v.y, 0.25f, 1e-6);
    struct Case {
        float aim, first, second;
    };
    // The branches lie 30 degrees either side of the aim, held within 20 to 160: 150 gives 180,
    // cut to 160, and 120; 10 gives 40 and -20, raised to 20.
    for (const Case c : {Case{150, 160, 120}, Case{40, 70, 20}, Case{10, 40, 20}}) {
        EXPECT_FLOAT_EQ(GameplayController::GetArrow1Angle(c.aim), c.first);
        EXPECT_FLOAT_EQ(GameplayController::GetArrow2Angle(c.aim), c.second);
    }
    // The middle index 2 covers 85 to 105 with both ends included; smaller angles give 3 and
    // larger ones 1.
    EXPECT_EQ(GameplayController::GetStateIndex(84.9f), 3);
    EXPECT_EQ(GameplayController::GetStateIndex(85), 2);
    EXPECT_EQ(GameplayController::GetStateIndex(105), 2);
    EXPECT_EQ(GameplayController::GetStateIndex(105.1f), 1);
}

TEST(MovingQueueTest, ArcRisesAtHalfTimeAndEndsOnTheLine) {
    const engine::Vector3 a{0, 0, 0}, b{1, 0, 0}, arc{0, 2.5f, 0};
    EXPECT_NEAR(MovingQueue::TweenPoint(a, b, arc, 0.1f, 0.2f).y, 0.25f, 1e-5);
    EXPECT_NEAR(MovingQueue::TweenPoint(a, b, arc, 0.2f, 0.2f).y, 0.f, 1e-5);
    EXPECT_NEAR(MovingQueue::TweenPoint(a, b, arc, 0.2f, 0.2f).x, 1.f, 1e-5);
    // A zero-length tween is at its destination at once.
    EXPECT_EQ(MovingQueue::TweenPoint(a, b, arc, 0, 0).x, 1.f);
    // The value climbs to 0.2 and turns back, so 0.3 has come down by 0.1 and reads 0.1.
    EXPECT_FLOAT_EQ(MovingQueue::PingPong(0.3f, 0.2f), 0.1f);
}

TEST(ShotListTest, ParsesAnglesAndSaysWhatWasExpected) {
    std::string error;
    const auto good = ParseShotList("90, 75.5,120", error);
    ASSERT_TRUE(good);
    EXPECT_EQ(*good, (std::vector<double>{90, 75.5, 120}));
    // Angles must lie strictly between 0 and 180, so both ends are refused, as are empty entries,
    // trailing text and a number too large for a double.
    for (const char* bad : {"", "90,", "90,abc", "0", "180", "90,,80", "1e400", "45deg"}) {
        error.clear();
        EXPECT_FALSE(ParseShotList(bad, error)) << bad;
        EXPECT_NE(error.find("expected"), std::string::npos) << bad;
    }
}
