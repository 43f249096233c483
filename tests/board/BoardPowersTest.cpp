// The power step: the areas each combination clears, the kinds it leaves, the pop delays it gives
// and the pacing it sets, on small boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;

namespace {

// A board of `rows` full rows of `fill`, the top row the ceiling; Put changes one cell.
struct Picture {
    std::vector<std::vector<std::string>> cells;
    explicit Picture(int rows, const std::string& fill = "B") {
        for (int i = 0; i < rows; ++i) {
            const int y = rows - 1 - i;
            cells.emplace_back(static_cast<size_t>(y % 2 != 0 ? 11 : 12), fill);
        }
    }
    Picture& Put(int x, int y, const std::string& token) {
        cells[cells.size() - 1 - static_cast<size_t>(y)][static_cast<size_t>(x)] = token;
        return *this;
    }
    std::vector<std::string> Rows() const {
        std::vector<std::string> out;
        for (size_t i = 0; i < cells.size(); ++i) {
            const int y = static_cast<int>(cells.size() - 1 - i);
            std::string row = y % 2 != 0 ? " " : "";
            for (size_t x = 0; x < cells[i].size(); ++x) row += (x ? " " : "") + cells[i][x];
            out.push_back(row);
        }
        return out;
    }
};

std::set<std::string> CellSet(const std::vector<Bubble*>& list) {
    const auto cells = BoardFixture::Cells(list);
    return {cells.begin(), cells.end()};
}

std::string Cell(int x, int y) {
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace

// The shot's blast reaches a vine power bubble two steps away: its column of six rows goes too,
// the pacing of both adds up, and the vine's delays start from the fire's delay for it.
TEST(BoardPowers, AFireShotChainsIntoAVineBubbleTwoStepsAway) {
    Picture p(9);
    p.Put(5, 1, ".").Put(3, 1, "#7");
    BoardFixture f(p.Rows());
    Bubble* vine = f.board->BubbleAt(3, 1);
    Bubble* shot = f.ShootInto(0, 5, 1, 1);

    EXPECT_NEAR(f.board->movingDelay, 0.65f + 1.2f, 1e-5f);
    EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 0.55f + 1.2f, 1e-5f);
    EXPECT_NEAR(f.gc->waitToFinishTime, 0.65f + 1.2f, 1e-5f);

    const std::set<std::string> killed = CellSet(f.gc->KillList);
    EXPECT_EQ(f.gc->KillList.front(), shot);
    // The fire: the shot and every cell within two steps (row 0 is the bottom of the board).
    for (const char* c : {"4,1", "5,2", "6,2", "6,1", "6,0", "5,0", "3,1", "4,2", "4,0", "4,3",
                          "5,3", "6,3", "7,2", "7,1", "7,0"})
        EXPECT_TRUE(killed.count(c)) << c;
    // The vine's column above it, rows 2-7, which the fire alone would not reach.
    for (int y = 2; y <= 7; ++y) EXPECT_TRUE(killed.count(Cell(3, y))) << y;
    EXPECT_FALSE(killed.count(Cell(3, 8)));
    EXPECT_EQ(f.gc->KillList.size(), 16u + 6u);
    // Fire: |dx| from the shot + the shot's delay + 10; rectangle: the cell distance from the
    // vine bubble + 12.
    EXPECT_EQ(vine->dieDelayCount, 2 + 0 + 10);
    EXPECT_EQ(vine->effectID, 4);
    EXPECT_EQ(f.board->BubbleAt(3, 8)->dieDelayCount, 0);
    Bubble* top = nullptr;
    for (Bubble* b : f.gc->KillList)
        if (b->_positionX == 3 && b->_positionY == 7) top = b;
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->dieDelayCount, 6 + 12);
    EXPECT_EQ(top->rootDelay, vine);
    EXPECT_TRUE(top->isInSpecialList);
    // Bubbles the fire took are no longer power-free and are recorded around the shot.
    Bubble* near = f.gc->KillList[1];
    EXPECT_EQ(near->effectID, -1);
    EXPECT_NE(std::find(shot->linkedSpecialList.begin(), shot->linkedSpecialList.end(), near),
              shot->linkedSpecialList.end());
}

TEST(BoardPowers, RowsTakeTheirRemovableBubblesAndLeaveMetalSpikesAndGifts) {
    struct Case {
        const char* name;
        int effect;
        int toRow;                  // the band is rows 3 to toRow
        int delayBase;              // what every bubble of the rows gets beyond its distance
        bool replaces;              // water + sun: the same delay for all, the distance dropped
        std::set<std::string> sun;  // the neighbours the sun took first
    } cases[] = {
        {"water", 2, 3, 18, false, {}},
        {"water + sun", 10, 4, 50, true, {"5,3", "7,3", "6,4", "7,4", "6,2", "7,2"}},
    };
    for (const Case& c : cases) {
        Picture p(7);
        p.Put(6, 3, ".").Put(1, 3, "M").Put(9, 3, "S").Put(10, 3, "#65").Put(2, 4, "M");
        BoardFixture f(p.Rows());
        Bubble* shot = f.ShootInto(2, 6, 3, c.effect);
        const std::set<std::string> killed = CellSet(f.gc->KillList);
        for (int y = 0; y <= 6; ++y) {
            const int columns = y % 2 != 0 ? 11 : 12;
            for (int x = 0; x < columns; ++x) {
                const bool special =
                    (y == 3 && (x == 1 || x == 9 || x == 10)) || (y == 4 && x == 2);
                const bool inBand = y >= 3 && y <= c.toRow;
                const bool taken = (inBand && !special) || c.sun.count(Cell(x, y));
                EXPECT_EQ(killed.count(Cell(x, y)) == 1, taken) << c.name << " " << x << "," << y;
            }
        }
        EXPECT_EQ(f.board->BubbleAt(1, 3)->ID, 10) << c.name;
        for (Bubble* b : f.gc->KillList) {
            if (b == shot || c.sun.count(Cell(b->_positionX, b->_positionY))) continue;
            const int distance = std::abs(b->_positionX - 6) + std::abs(b->_positionY - 3);
            EXPECT_EQ(b->dieDelayCount, c.replaces ? c.delayBase : distance + c.delayBase)
                << c.name << " " << b->_positionX << "," << b->_positionY;
        }
    }
}

TEST(BoardPowers, VineRectanglesStopAtTheCeilingAndTheSideWalls) {
    struct Case {
        const char* name;
        int effect, x, y;
        std::set<std::string> listed;  // with the shot
    } cases[] = {
        {"vine two rows below the ceiling", 4, 0, 2, {"0,2", "0,3", "0,4"}},
        {"vine at the ceiling", 4, 5, 4, {"5,4"}},
        {"water + vine at the right wall", 6, 11, 0, {"11,0", "10,0", "9,0", "8,0", "7,0", "6,0",
                                                      "5,0",  "4,0",  "3,0", "2,0", "1,0", "0,0",
                                                      "10,1", "9,1",  "8,1", "7,1", "6,1", "5,1",
                                                      "4,1",  "3,1",  "2,1", "1,1", "0,1", "10,2",
                                                      "11,2", "10,3", "10,4"}},
    };
    for (const Case& c : cases) {
        Picture p(5);
        p.Put(c.x, c.y, ".").Put(11, 4, "M");
        BoardFixture f(p.Rows());
        f.ShootInto(0, c.x, c.y, c.effect);
        EXPECT_EQ(CellSet(f.gc->KillList), c.listed) << c.name;
        // The metal at the top right stays even inside the rectangle.
        EXPECT_EQ(f.board->BubbleAt(11, 4)->ID, 10) << c.name;
    }
}

// The sun takes its removable neighbours in link order and sets off the powers among them.
TEST(BoardPowers, SunTakesItsNeighboursButNotMetalAndChainsAFireBubble) {
    Picture p(7, ".");
    // The shot lands at (5, 3); around it: a metal, blues and a fire power bubble.
    p.Put(4, 3, "M").Put(5, 4, "B").Put(6, 4, "B").Put(6, 3, "B").Put(6, 2, "#5").Put(5, 2, "B");
    p.Put(5, 6, "R").Put(0, 6, "R");
    // Two steps from the fire bubble, not touching the shot.
    p.Put(7, 1, "Y");
    BoardFixture f(p.Rows());
    Bubble* fire = f.board->BubbleAt(6, 2);
    Bubble* shot = f.ShootInto(2, 5, 3, 8);
    const std::set<std::string> killed = CellSet(f.gc->KillList);
    EXPECT_EQ(f.gc->KillList.front(), shot);
    for (const char* c : {"5,4", "6,4", "6,3", "6,2", "5,2", "7,1"})
        EXPECT_TRUE(killed.count(c)) << c;
    // The metal beside the shot is not taken (it drops, as nothing holds it any more).
    EXPECT_FALSE(killed.count("4,3"));
    // The neighbour's delay: |dx| from the shot + the shot's delay + 6.
    for (Bubble* b : f.gc->KillList)
        if (b->_positionX == 6 && b->_positionY == 4) {
            EXPECT_EQ(b->dieDelayCount, 1 + 6);
        }
    // The fire bubble's blast is paced on top of the sun's. It is touched by the shot, so its
    // step runs a second time from the contact: the timing repeats, its area adds nothing.
    EXPECT_NEAR(f.board->movingDelay, 0.45f + 0.65f + 0.65f, 1e-5f);
    EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, 0.4f + 0.55f + 0.55f, 1e-5f);
    EXPECT_EQ(fire->rootDelay, fire);
}

// Fire, water and vine together take every removable bubble of seven rows; the sweeps of the
// three-power combinations with the sun stagger the band column by column from either side.
TEST(BoardPowers, SevenRowBandsClearAcrossTheBoardWithTheirDelays) {
    struct Case {
        const char* name;
        int effect;
        float movingDelay, dropDelay;
        int col0, col11;  // delay beyond the distance (rectangle) or in total (sweeps)
        bool distance;
    } cases[] = {
        {"fire + water + vine", 7, 6.f, 4.5f, 80, 80, true},
        {"fire + vine + sun, from the left", 13, 6.f, 5.5f, 70, 125, false},
        {"water + vine + sun, from the right", 14, 6.f, 5.5f, 114, 70, false},
    };
    for (const Case& c : cases) {
        Picture p(11);
        p.Put(6, 4, ".").Put(3, 2, "M").Put(8, 6, "#65");
        BoardFixture f(p.Rows());
        Bubble* shot = f.ShootInto(1, 6, 4, c.effect);
        EXPECT_NEAR(f.board->movingDelay, c.movingDelay, 1e-5f) << c.name;
        EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, c.dropDelay, 1e-5f) << c.name;
        EXPECT_NEAR(f.gc->waitToFinishTime, c.movingDelay, 1e-5f) << c.name;
        const std::set<std::string> killed = CellSet(f.gc->KillList);
        for (int y = 0; y <= 10; ++y) {
            const int columns = y % 2 != 0 ? 11 : 12;
            for (int x = 0; x < columns; ++x) {
                const bool inBand = y >= 1 && y <= 7;
                const bool special = (x == 3 && y == 2) || (x == 8 && y == 6);
                EXPECT_EQ(killed.count(Cell(x, y)) == 1, inBand && !special)
                    << c.name << " " << x << "," << y;
            }
        }
        for (Bubble* b : f.gc->KillList) {
            if (b == shot || (b->_positionX != 0 && b->_positionX != 11)) continue;
            const int d =
                c.distance ? std::abs(b->_positionX - 6) + std::abs(b->_positionY - 4) : 0;
            EXPECT_EQ(b->dieDelayCount, d + (b->_positionX == 0 ? c.col0 : c.col11))
                << c.name << " " << b->_positionX << "," << b->_positionY;
        }
    }
}

TEST(BoardPowers, EveryCombinationPacesTheShotAsItsTableSays) {
    struct Case {
        int effect;
        float movingDelay, dropDelay;
    } cases[] = {
        {1, 0.65f, 0.55f}, {2, 1.65f, 1.55f}, {3, 2.5f, 2.4f}, {4, 1.2f, 1.2f},
        {5, 3.f, 2.2f},    {6, 3.f, 2.8f},    {7, 6.f, 4.5f},  {8, 0.45f, 0.4f},
        {9, 1.f, 0.f},     {10, 3.3f, 3.f},   {11, 5.5f, 5.f}, {12, 2.5f, 2.2f},
        {13, 6.f, 5.5f},   {14, 6.f, 5.5f},   {15, 4.f, 7.3f}, {16, 0.f, 0.f},
    };
    for (const Case& c : cases) {
        // Plain blues only, so that nothing chains and the shot's own row stays apart.
        Picture p(9);
        p.Put(5, 2, ".");
        BoardFixture f(p.Rows());
        Bubble* shot = f.MakeShot(0, f.CellWorld(5, 2), {0, 0.25f}, c.effect);
        f.board->AddFlyingBubble(shot, 5, 2);
        EXPECT_NEAR(f.board->movingDelay, c.movingDelay, 1e-5f) << c.effect;
        EXPECT_NEAR(GameplayController::DROP_DELAY_TIME, c.dropDelay, 1e-5f) << c.effect;
        if (c.effect <= 15) {
            EXPECT_EQ(f.board->_nextProcessList.front(), shot) << c.effect;
        }
    }
}

// A gift opens into a prize drawn from its section of the level's gift table.
TEST(BoardGifts, AGiftBecomesThePrizeOfItsSection) {
    struct Case {
        const char* name;
        std::string section;  // the second section, for gift kind 66
        int id, subID, effectID;
        bool fullScale;
    } cases[] = {
        {"fire power, badboon disabled", "5|-1|1,14|0|0", 5, 0, 1, true},
        {"sun power", "8|-1|1", 8, 0, 8, true},
        {"kid holder in yellow", "51|2|1", 2, 51, 0, false},
        {"badboon in red", "14|1|5", 1, 14, 0, false},
        {"plus in green", "15|3|1", 3, 15, 0, false},
        {"lantern filler in blue", "62|0|1", 0, 62, 0, false},
        {"nothing enabled: stays a gift", "5|-1|0", 66, -1, 0, false},
        {"malformed: stays a gift", "5|-1,x|y|1", 66, -1, 0, false},
    };
    for (const Case& c : cases) {
        MapData level = board_test::LevelFromPicture(
            {"#66 B B . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
        level.gift = "0|1|1:" + c.section + ":1|-1|1:2|-1|1";
        BoardFixture f(level);
        Bubble* gift = f.board->BubbleAt(0, 2);
        gift->subID = -1;
        const engine::Vector3 scale = gift->gameObject()->localScale();
        f.board->ResetGiftBubble(gift);
        EXPECT_EQ(gift->ID, c.id) << c.name;
        EXPECT_EQ(gift->subID, c.subID) << c.name;
        EXPECT_EQ(gift->effectID, c.effectID) << c.name;
        EXPECT_FLOAT_EQ(gift->gameObject()->localScale().x, c.fullScale ? 1.f : scale.x) << c.name;
        // It keeps its cell and its place on the board.
        EXPECT_EQ(f.board->BubbleAt(0, 2), gift) << c.name;
    }
}

TEST(BoardGifts, PoppingBesideAGiftOpensItAndTheOpenedPowerActsOnTheBoard) {
    MapData level = board_test::LevelFromPicture(
        {"#65 B B R R R R R R R R R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    level.gift = "7|-1|1:0|1|1:0|1|1:0|1|1";
    BoardFixture f(level);
    f.gc->_bubbleBoard = f.board;
    Bubble* gift = f.board->BubbleAt(0, 2);
    f.ShootInto(0, 2, 1);  // three blues pop beside the gift
    f.Run(0.2f);
    EXPECT_FALSE(gift->gameObject()->activeSelf());  // the wrapping bursts first
    f.Run(0.2f);
    EXPECT_TRUE(gift->gameObject()->activeSelf());
    EXPECT_EQ(gift->ID, 7);
    EXPECT_EQ(gift->effectID, 4);
    // A shot touching the opened vine bubble sets its column off.
    f.ShootInto(1, 0, 1);
    EXPECT_NEAR(f.board->movingDelay, 1.2f, 1e-5f);
}
