// The endless board's rules: row generation, the sink and the new row's moment, matching and
// combo, thunder and plasma, dropping (iron holds nothing up), the danger countdown and the
// win-or-lose rule against the stage's score target.
#include <gtest/gtest.h>

#include <cmath>

#include "EndlessBoardFixture.h"

using endless_test::EndlessBoardFixture;
namespace EK = EndlessKinds;

namespace {

float BoardY(EndlessBoardFixture& f) {
    return f.board->gameObject()->position().y;
}

}  // namespace

TEST(EndlessBoard, StartingRowsComeOnePerFrameWithTheirOffsetAlternatingAndPlainColoursOnly) {
    EndlessBoardFixture f;
    for (int frame = 1; frame <= 9; ++frame) {
        f.board->Update();
        EXPECT_FALSE(f.board->isDoneLoading()) << "frame " << frame;
    }
    f.board->Update();
    EXPECT_TRUE(f.board->isDoneLoading());
    EXPECT_EQ(f.board->_currentRowCount, 10);
    ASSERT_EQ(f.board->_bubbleList.size(), 100u);
    for (const Bubble* b : f.board->_bubbleList) {
        EXPECT_TRUE(b->ID >= 1 && b->ID <= 4) << b->ID;
        // Even rows are the shifted ones.
        const float shift = b->_positionY % 2 == 0 ? 0.25f : 0.f;
        EXPECT_FLOAT_EQ(b->gameObject()->localPosition().x, 0.5f * b->_positionX + shift);
        EXPECT_FLOAT_EQ(b->gameObject()->localPosition().y, 0.44f * b->_positionY);
    }
    // Inside the board every bubble has its six neighbours, found through the list.
    const Bubble* inner = f.board->GetBubbleAtGrid(4, 5);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->linkedBubbles.size(), 6u);
    EXPECT_EQ(f.board->GetBubbleAtGrid(10, 5), nullptr);
}

TEST(EndlessBoard, SpecialKindsAppearOnlyInRowsMadeAfterLoading) {
    EndlessBoardFixture f;
    f.board->THUNDER_RATE = 1;  // every draw succeeds once special kinds are allowed
    for (int i = 0; i < 10; ++i) f.board->Update();
    ASSERT_TRUE(f.board->isDoneLoading());
    for (const Bubble* b : f.board->_bubbleList) EXPECT_TRUE(EK::IsPlain(b->ID));
    f.board->CreateBubbleRow();
    for (int x = 0; x < 10; ++x) EXPECT_EQ(f.board->GetBubbleAtGrid(x, 10)->ID, EK::THUNDER);
}

TEST(EndlessBoard, SinksByTheStepOfWhereItsLowestBubbleIs) {
    struct Case {
        float topY;
        float step;
        int frames;
    };
    // A lone row: above TopLimit a pull-down runs 0.2 s (12 frames at 0.02, then one frame at
    // the normal step); between 1 and TopLimit 0.005 a frame; below 1 0.001 a frame.
    for (const Case c :
         {Case{3.5f, 0.02f * 12 + 0.005f, 13}, Case{2.0f, 0.005f, 1}, Case{0.5f, 0.001f, 1}}) {
        EndlessBoardFixture f;
        f.Build({"1 2 3 4 1 2 3 4 1 2"}, c.topY);
        const float before = BoardY(f);
        f.Frames(c.frames);
        EXPECT_NEAR(before - BoardY(f), c.step, 1e-4f) << "top at " << c.topY;
    }
}

TEST(EndlessBoard, ANewRowComesOnTopTheFrameAfterTheTopRowSinksBelowFour) {
    EndlessBoardFixture f;
    f.Build({"1 2 3 4 1 2 3 4 1 2", "3 4 1 2 3 4 1 2 3 4"}, 4.003f);
    f.Frames(1);  // sees 4.003, then sinks to 3.998
    EXPECT_EQ(f.board->_currentRowCount, 2);
    f.Frames(1);
    EXPECT_EQ(f.board->_currentRowCount, 3);
    EXPECT_NE(f.board->GetBubbleAtGrid(0, 2), nullptr);
    // The row above the first is shifted again.
    EXPECT_FLOAT_EQ(f.board->GetBubbleAtGrid(0, 2)->gameObject()->localPosition().x, 0.25f);
}

TEST(EndlessBoard, AGroupOfThreePopsAndCountsACombo) {
    struct Case {
        int comboBefore;
        int shot;
        int comboAfter;
        size_t popped;
    };
    for (const Case c :
         {Case{0, 1, 1, 3}, Case{14, 1, 15, 3}, Case{15, 1, 15, 3}, Case{6, 2, 0, 0}}) {
        EndlessBoardFixture f;
        f.Build({"3 3 3 3 3 3 3 3 3 3", "1 1 3 4 4 4 4 4 4 4"});
        f.gm->ComboCount = c.comboBefore;
        // Cell (1, -1) sits under (0, 0) and (1, 0), the two 1s.
        f.ShootInto(c.shot, 1, -1);
        EXPECT_EQ(f.gm->ComboCount, c.comboAfter)
            << "shot " << c.shot << " combo " << c.comboBefore;
        EXPECT_EQ(f.gc->KillList.size(), c.popped);
    }
}

TEST(EndlessBoard, ThunderPopsItsWholeRowTheFartherTheLater) {
    EndlessBoardFixture f;
    f.Build({"1 1 1 1 1 1 1 1 1 1", "2 3 T 4 2 3 4 2 3 4"});
    f.ShootInto(4, 2, -1);  // below the thunder bubble, beside no other 4
    std::vector<Bubble*> row;
    for (Bubble* b : f.gc->KillList)
        if (b->_positionY == 0) row.push_back(b);
    ASSERT_EQ(row.size(), 10u);
    for (const Bubble* b : row) EXPECT_EQ(b->dieDelayCount, std::abs(b->_positionX - 2));
    EXPECT_EQ(f.gc->KillList.size(), 10u);  // the shot itself stays
}

TEST(EndlessBoard, PlasmaPopsItselfAndEveryBubbleOfTheShotsColourInBoardOrder) {
    EndlessBoardFixture f;
    f.Build({"2 1 1 2 1 1 1 2 1 1", "3 4 P 3 4 3 4 2 4 3"});
    Bubble* shot = f.ShootInto(2, 2, -1);
    std::vector<Bubble*> twos;
    bool plasma = false;
    for (Bubble* b : f.gc->KillList) {
        if (b->ID == EK::PLASMA) plasma = true;
        if (b->ID == 2 && b != shot) twos.push_back(b);
    }
    EXPECT_TRUE(plasma);
    ASSERT_EQ(twos.size(), 4u);
    // The shot is first in board order (k = 1); the others follow with k = 2, 3, ...
    int k = 2;
    for (Bubble* b : twos) EXPECT_EQ(b->dieDelayCount, k++);
    EXPECT_NE(std::find(f.gc->KillList.begin(), f.gc->KillList.end(), shot), f.gc->KillList.end());
}

TEST(EndlessBoard, IronInTheTopRowHoldsNothingUpAndWhatHangsFromItDropsAfterAPop) {
    EndlessBoardFixture f;
    // Top row (y = 1, not shifted): iron at 0, 3s further right. Row 0 (shifted): a 4 under
    // the iron only, 1s under the 3s.
    f.Build({"I . . 3 3 3 3 3 3 3", "4 . . 1 1 1 1 1 1 1"});
    EXPECT_TRUE(f.gc->DropList.empty());
    f.ShootInto(1, 4, -1);  // pops three 1s or more
    ASSERT_FALSE(f.gc->KillList.empty());
    EXPECT_EQ(EndlessBoardFixture::Cells(f.gc->DropList), (std::vector<std::string>{"0,1", "0,0"}));
}

TEST(EndlessBoard, BelowTheDangerLineTenSecondsLoseAndRisingAboveResetsTheCountdown) {
    {
        EndlessBoardFixture f;
        f.Build({"1 2 3 4 1 2 3 4 1 2"}, -1.5f);
        const float y = BoardY(f);
        f.Frames(599);
        EXPECT_FALSE(f.gc->gameEnded);
        EXPECT_TRUE(f.board->onWarning);
        EXPECT_FLOAT_EQ(BoardY(f), y);  // no sinking while in danger
        f.Frames(1);
        EXPECT_TRUE(f.gc->gameEnded);
    }
    {
        EndlessBoardFixture f;
        f.Build({"1 2 3 4 1 2 3 4 1 2"}, -1.5f);
        f.Frames(300);
        EXPECT_NEAR(f.board->dangerTimer, 5.f, 1e-4f);
        f.MoveRowTo(0, -0.5f);
        f.Frames(1);
        EXPECT_FALSE(f.board->onWarning);
        EXPECT_FLOAT_EQ(f.board->dangerTimer, 10.f);
        f.MoveRowTo(0, -1.5f);
        f.Frames(599);
        EXPECT_FALSE(f.gc->gameEnded);
    }
}

TEST(EndlessBoard, BelowTheScoreTargetTheGameIsLostWithoutAChanceAndAtItNothingEnds) {
    struct Case {
        int score;
        int target;
        bool chance;
        bool ended;
    };
    for (const Case c : {Case{100, 3000, false, true}, Case{100, 3000, true, false},
                         Case{3000, 3000, false, false}, Case{0, 0, false, false}}) {
        EndlessBoardFixture f;
        f.Build({"1 2 3 4 1 2 3 4 1 2"});
        f.gm->CurrentScore = c.score;
        f.gm->EndlessTargetScore = c.target;
        f.gc->AddedShootBubble = c.chance ? 1 : 0;
        f.board->UpdateWinLose();
        EXPECT_EQ(f.gc->gameEnded, c.ended) << c.score << " of " << c.target;
    }
}

TEST(EndlessBoard, TheQueueColourIsAPlainColourOnTheBoardAndBoundedWithoutOne) {
    EndlessBoardFixture f;
    EXPECT_EQ(f.board->GetRandomColor(), -1);
    f.Build({"I I T 3 P I I I I I"});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(f.board->GetRandomColor(), 3);
    EndlessBoardFixture none;
    none.Build({"I I T I P I I I I I"});
    const int c = none.board->GetRandomColor();
    EXPECT_TRUE(c >= 1 && c <= none.board->bubbleTypes) << c;
}
