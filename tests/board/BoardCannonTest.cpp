// Cannons: every freq-th turn a shot of one of their colours into the nearest empty cell, and no
// shot when no cell is free.
#include <gtest/gtest.h>

#include "features/CannonBubbleManager.h"
#include "features/FeatureCalls.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;

namespace {

// A board from a picture with cannon settings [range, freq, colours...] for cannon kinds 78, 79.
struct CannonBoard : BoardFixture {
    CannonBoard(std::vector<std::string> rows, std::vector<std::vector<int>> settings,
                std::vector<std::array<int, 5>> extra = {})
        : BoardFixture(Level(std::move(rows), std::move(settings), std::move(extra))) {
        gc->_bubbleBoard = board;
    }
    static MapData Level(std::vector<std::string> rows, std::vector<std::vector<int>> settings,
                         std::vector<std::array<int, 5>> extra) {
        MapData level = board_test::LevelFromPicture(rows);
        settings.resize(6, {0, 0});
        level.canon = std::move(settings);
        level.bubbleData.insert(level.bubbleData.end(), extra.begin(), extra.end());
        return level;
    }
    CannonBubbleManager* Cannon(int x, int y) const {
        return FeatureCalls::CannonOf(board->BubbleAt(x, y));
    }
};

}  // namespace

TEST(BoardCannons, ACannonFiresOnEveryFreqTurnIntoTheNearestEmptyCell) {
    CannonBoard f(
        {"R R . #78 B B B B B B B B", " R R R R R R R R R R R", ". . . . . . . . . . . ."},
        {{3, 2, 1}});
    CannonBubbleManager* cannon = f.Cannon(3, 2);
    ASSERT_NE(cannon, nullptr);
    ASSERT_EQ(f.gc->lstCannon.size(), 1u);
    EXPECT_EQ(cannon->range, 3);
    EXPECT_EQ(cannon->freq, 2);
    EXPECT_EQ(cannon->randomrange, std::vector<int>{1});

    const size_t bubbles = f.board->_bubbleList.size();
    cannon->Randomchance();
    EXPECT_EQ(cannon->count, 1);
    EXPECT_EQ(f.board->_bubbleList.size(), bubbles);
    cannon->Randomchance();  // the second turn: it fires into the empty cell on its left
    EXPECT_EQ(cannon->count, 0);
    Bubble* shot = f.board->BubbleAt(2, 2);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->ID, 1);
    EXPECT_EQ(f.board->_bubbleList.back(), shot);
    EXPECT_FALSE(shot->linkedBubbles.empty());
    // The cannon turns towards its target and the shot flies there in 0.2 s.
    EXPECT_NEAR(f.board->BubbleAt(3, 2)->gameObject()->localRotation(), 180, 1e-3f);
    f.Run(0.25f);
    EXPECT_NEAR(shot->gameObject()->localPosition().x, f.board->IndexToPosition(2, 2).x, 1e-4f);

    // Surrounded: the search goes on through the lattice, here to the row below the grid's
    // content: lower right of (3, 1) in search order.
    cannon->Randomchance();
    cannon->Randomchance();
    int below = 0;
    for (int x = 0; x < 12; ++x) below += f.board->BubbleAt(x, 0) != nullptr;
    EXPECT_EQ(below, 1);
}

TEST(BoardCannons, TwoCannonsOfOneTurnFillDifferentCellsAndAFullBoardSkipsTheTurn) {
    {
        CannonBoard f(
            {"B B B #78 . #79 B B B B B B", " B B B B B B B B B B B", "B B B B B B B B B B B B"},
            {{0, 1, 2}, {0, 1, 3}});
        for (CannonBubbleManager* c : f.gc->lstCannon) c->Randomchance();
        EXPECT_EQ(f.board->BubbleAt(4, 2)->ID, 2);  // the first cannon takes the one free cell
        // The second finds the next nearest: row 0 is full, so below it.
        int newRow = 0;
        for (int x = 0; x < 12; ++x)
            if (Bubble* b = f.board->BubbleAt(x, -1)) newRow += b->ID == 3;
        EXPECT_EQ(newRow, 1);
    }
    {
        // Every cell of the grid is taken, down to the last of its rows.
        std::vector<std::array<int, 5>> fill;
        for (int y = -1; y >= -4; --y)
            for (int x = 0; x < (y % 2 != 0 ? 11 : 12); ++x) fill.push_back({x, y, 0, -1, -1});
        CannonBoard f(
            {"B B B #78 B B B B B B B B", " B B B B B B B B B B B", "B B B B B B B B B B B B"},
            {{0, 1, 2}}, fill);
        const size_t bubbles = f.board->_bubbleList.size();
        f.Cannon(3, 2)->Randomchance();
        EXPECT_EQ(f.board->_bubbleList.size(), bubbles);
        EXPECT_EQ(f.Cannon(3, 2)->count, 0);
    }
}
