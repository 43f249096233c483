// The bot's judgement of the special shots: a power shot by what its blast clears, and a group
// that holds a badboon by the shots it would take.
#include <gtest/gtest.h>

#include "app/session/Autoplay.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;

TEST(AutoplayValues, APowerShotIsWorthWhatItsBlastClears) {
    BoardFixture f({"B R Y G B R Y G M R Y G", " G B R Y G B R Y G B R", ". . . . . . . . . . . .",
                    " . . . . . . . . . . .", ". . . . . . . . . . . .", " . . . . . . . . . . .",
                    ". . . . . . . . . . . ."});
    const int top = f.level.mapSizeY;
    Autoplay::Landing underTheRows{f.CellWorld(5, top - 2)};
    Autoplay::Landing farBelow{f.CellWorld(5, top - 6)};
    // Fire under the colour rows clears what lies within its two steps; far below, nothing.
    EXPECT_GT(Autoplay::Evaluate(*f.board, underTheRows, 0, top, 1),
              Autoplay::Evaluate(*f.board, farBelow, 0, top, 1) + 50);
    // Without powers a blue there pops nothing.
    EXPECT_LT(Autoplay::Evaluate(*f.board, underTheRows, 0, top, 0), 10);
    // Water takes its own row but not the metal in it; the band of fire + water + vine takes
    // both colour rows.
    EXPECT_EQ(Autoplay::PowerArea(*f.board, f.CellWorld(5, top), 2).size(), 11u);
    EXPECT_EQ(Autoplay::PowerArea(*f.board, underTheRows.point, 7).size(), 22u);
}

TEST(AutoplayValues, ABadboonInTheGroupCostsItsShotsAndThePlusEarnsThem) {
    auto value = [](int sub, int shotsLeft) {
        BoardFixture f(
            {"B B R R R R R R R R R R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
        f.board->BubbleAt(1, 2)->subID = sub;
        Autoplay::Landing landing{f.CellWorld(0, 1)};
        return Autoplay::Evaluate(*f.board, landing, 0, 2, 0, shotsLeft);
    };
    const double plain = value(-1, 10);
    // Two shots lost weigh more than a small pop earns.
    EXPECT_LT(value(14, 10), plain - 40);
    EXPECT_GT(value(14, 10), value(14, 2));
    EXPECT_LT(value(14, 2), -1000) << "a badboon that takes the last shots loses the level";
    EXPECT_GT(value(15, 10), plain);
}
