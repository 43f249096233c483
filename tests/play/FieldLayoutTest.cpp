// Where the board sits in the game scene: every row of a board that fits stays below the HUD
// bar, and a board taller than the field rests close above the launcher.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "board/BubbleBoard.h"
#include "features/Bubble.h"
#include "play/GameplayController.h"
#include "tests/play/PlayFixture.h"

namespace {

constexpr float kHudLowerEdge = 4.52f - 0.95f / 2;  // world y at the camera's rest

// The highest top edge and the lowest centre of the bubbles on the board.
struct Extent {
    float top = -100, lowest = 100;
};

Extent BoardExtent(PlaySession& s) {
    Extent e;
    for (Bubble* b : *s.board()->GetBubbleList()) {
        if (!b || !b->gameObject()->activeInHierarchy()) continue;
        const float y = b->gameObject()->position().y;
        e.top = std::max(e.top, y + Bubble::BUBBLE_RADIUS / 2);
        e.lowest = std::min(e.lowest, y);
    }
    return e;
}

}  // namespace

class FieldLayoutTest : public PlayTest {};

TEST_F(FieldLayoutTest, TallShippedLevelsShowEveryRowBelowTheHudAtStartAndAfterFiveShots) {
    for (int level : {8, 10}) {
        PlaySession s(level, 3);
        ASSERT_TRUE(s.WaitForStart());
        ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
        EXPECT_LT(BoardExtent(s).top, kHudLowerEdge) << "level " << level << " at its start";
        for (int shot = 0; shot < 5 && s.Result() == "playing"; ++shot)
            ASSERT_TRUE(s.PlayShot(Autoplay::Choose(s).angle)) << "level " << level;
        EXPECT_LT(BoardExtent(s).top, kHudLowerEdge) << "level " << level << " after five shots";
    }
}

TEST_F(FieldLayoutTest, ABoardTallerThanTheFieldRestsTwoAndAHalfRowsAboveTheAimLine) {
    std::vector<std::string> rows(18, "bbrryyggbbrr");
    rows[0] = "bbrryyggbbrB";
    PlaySession s(1, 5, LevelFromRows(rows, 20, 0, 1));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
    const float aimLine = s.controller()->LoadedPosition->position().y;
    const float pitch = Bubble::BUBBLE_RADIUS - 0.06f;
    EXPECT_NEAR(BoardExtent(s).lowest, aimLine + 2.5f * pitch, 0.01f) << "where it opens";
    ASSERT_TRUE(s.PlayShot(150));
    ASSERT_TRUE(s.RunUntil([&] { return s.AtRest() && s.ReadyForShot(); }, 2000));
    EXPECT_NEAR(BoardExtent(s).lowest, aimLine + 2.5f * pitch, 0.01f) << "after a scroll";
}
