// The puzzle board: geometry and links, snapping a shot, groups, locks, rainbow, spike, clouds,
// what holds bubbles up, the queue colour and the contact test.
#include <gtest/gtest.h>

#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;
using engine::Vector3;

TEST(BoardGrid, CellsRowsAndLinksFollowTheShiftedRows) {
    BoardFixture f({"B . . . . . . . . . . B",  // y = 2, the ceiling
                    " . . . . . . . . . . .",   // y = 1, shifted
                    "R R . . . . . . . . . ."});
    BubbleBoard& b = *f.board;
    EXPECT_EQ(b.lengthY, 2 + 5);
    EXPECT_FLOAT_EQ(b.IndexToPosition(0, 1).x, 0.25f);  // shifted row: half a pitch in
    EXPECT_FLOAT_EQ(b.IndexToPosition(0, 2).x, 0.f);
    EXPECT_FLOAT_EQ(b.IndexToPosition(3, 0).y, -2 * 0.44f);
    EXPECT_FLOAT_EQ(b.IndexToPosition(3, 0).z, -1.f);
    // The board hangs from the ceiling limit with column 0 half a pitch inside the left wall.
    EXPECT_NEAR(f.board->gameObject()->position().x, -3 - 0.05f + 0.25f, 1e-5f);
    EXPECT_NEAR(f.board->gameObject()->position().y, 3.f, 1e-5f);

    // Ceiling bubbles have no upper neighbours; column 11 of an unshifted row no right one.
    EXPECT_TRUE(b.BubbleAt(0, 2)->linkedBubbles.empty());
    EXPECT_TRUE(b.BubbleAt(11, 2)->linkedBubbles.empty());
    const Bubble* r0 = b.BubbleAt(0, 0);
    ASSERT_EQ(r0->linkedBubbles.size(), 1u);
    EXPECT_EQ(r0->linkedBubbles[0], b.BubbleAt(1, 0));

    struct Case {
        int x, y;
        bool valid;
    } cases[] = {{11, 1, false}, {10, 1, true}, {11, 0, true}, {12, 0, false},
                 {-1, 0, false}, {0, 2, false}, {1, 2, true},  {0, 3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(b.IsValidPosition(c.x, c.y), c.valid) << c.x << "," << c.y;
}

// A shot flying into the board settles in the free cell on its side of what it met.
TEST(BoardSnap, ShotSettlesInTheCellOnItsSideAndAtTheCeiling) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Vector3 from;  // relative to the centre of `aim`
        engine::Vector2 velocity;
        int aimX, aimY;
        int x, y;  // the expected cell
    } cases[] = {
        {"from below, right of centre",
         {"B B B B B B B B B B B B", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         {0.1f, -2.5f, 0},
         {0, 0.25f},
         5,
         2,
         5,
         1},
        {"from below, left of centre",
         {"B B B B B B B B B B B B", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         {-0.1f, -2.5f, 0},
         {0, 0.25f},
         5,
         2,
         4,
         1},
        {"from the left",
         {". . . . . . . . . . . .", " . . . . . . R . . . .", ". . . . . . . . . . . ."},
         {-2.5f, 0, 0},
         {0.25f, 0},
         6,
         1,
         5,
         1},
        {"from the right",
         {". . . . . . . . . . . .", " . . . . . . R . . . .", ". . . . . . . . . . . ."},
         {2.5f, 0, 0},
         {-0.25f, 0},
         6,
         1,
         7,
         1},
        {"into an empty ceiling cell",
         {"B . . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         {0.1f, -2.5f, 0},
         {0, 0.25f},
         6,
         2,
         6,
         2},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        Bubble* shot = f.MakeShot(3, f.CellWorld(c.aimX, c.aimY) + c.from, c.velocity);
        f.Fly(shot);
        EXPECT_FALSE(shot->isMoving) << c.name;
        EXPECT_EQ(shot->_positionX, c.x) << c.name;
        EXPECT_EQ(shot->_positionY, c.y) << c.name;
        EXPECT_EQ(f.board->BubbleAt(c.x, c.y), shot) << c.name;
        EXPECT_TRUE(f.gc->_flyingBubbles.empty()) << c.name;
        EXPECT_EQ(f.board->_lastFlyingBubble, shot) << c.name;
    }
}

TEST(BoardSnap, ShotBacksUpOutOfAnOccupiedCellAndGrowsTheGrid) {
    BoardFixture f(
        {"B B B B B B B B B B B B", " B B B B B B B B B B B", "B B B B B B B B B B B B"});
    // Lands inside row 0 at column 4: backs up down its path to the free row below.
    Bubble* shot = f.MakeShot(1, f.CellWorld(4, 0) + Vector3{0.05f, -0.1f, 0}, {0, 0.25f});
    f.board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
    EXPECT_EQ(shot->_positionY, -1);
    EXPECT_EQ(f.board->BubbleAt(shot->_positionX, -1), shot);

    // A cell far below the grid makes the grid grow by two rows at a time.
    Bubble* deep = f.MakeShot(1, f.CellWorld(2, -6), {0, 0.25f});
    f.board->AddFlyingBubble(deep, 2, -6);
    EXPECT_EQ(f.board->lengthY, 2 + 5 + 2);
    EXPECT_EQ(f.board->BubbleAt(2, -6), deep);
}

// A falling shot (turned down by a bumper) that lands in a full board backs up towards the
// ceiling, where no free cell lies on its path: it takes the nearest free cell instead.
TEST(BoardSnap, AShotThatCannotBackUpTakesTheNearestFreeCell) {
    BoardFixture f(
        {"B B B B B B B B B B B B", " B B B B B B B B B B B", "B B B B B B B B B B B B"});
    Bubble* shot = f.MakeShot(1, f.CellWorld(4, 1), {0, -0.25f});
    f.board->AddFlyingBubble(shot, static_cast<Bubble*>(nullptr));
    EXPECT_EQ(shot->_positionY, -1);
    EXPECT_EQ(f.board->BubbleAt(shot->_positionX, -1), shot);
    EXPECT_NEAR(shot->gameObject()->position().x, f.CellWorld(4, 1).x, 0.5f);
}

// Groups: three of a colour pop, two stay; kid holders in a popped group delay the scroll.
TEST(BoardMatch, GroupsOfThreePopAndGroupsOfTwoStay) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int shotColour;
        size_t killed;
        float movingDelay;
    } cases[] = {
        {"three blues",
         {"B B . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         3,
         0.06f},
        {"two blues",
         {"B . . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         0,
         0},
        {"other colour",
         {"B B . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         1,
         0,
         0},
        {"two kids",
         {"B* B* . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         3,
         1.2f + 0.06f},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        f.gm->targetKid = 99;
        Bubble* shot = f.ShootInto(c.shotColour, 0, 1);
        EXPECT_EQ(f.gc->KillList.size(), c.killed) << c.name;
        EXPECT_NEAR(f.board->movingDelay, c.movingDelay, 1e-5f) << c.name;
        EXPECT_EQ(f.board->BubbleAt(0, 1) == shot, c.killed == 0) << c.name;
        EXPECT_TRUE(f.gc->NeedExecutingBubbleList) << c.name;
        EXPECT_TRUE(BubbleBoard::needUpdateMoving) << c.name;
    }
}

TEST(BoardMatch, ALockPopsWithTheGroupOfItsHeldColourAndUnlocksItsChains) {
    BoardFixture f(
        {"B LB HB HB R . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* lock = f.board->BubbleAt(1, 2);
    f.ShootInto(0, 0, 1);
    ASSERT_EQ(f.gc->KillList.size(), 3u);
    EXPECT_NE(std::find(f.gc->KillList.begin(), f.gc->KillList.end(), lock), f.gc->KillList.end());
    // The row lock collects the two row chains to its right, nearest first.
    ASSERT_EQ(lock->ChainList.size(), 2u);
    Bubble* first = f.board->BubbleAt(2, 2);
    Bubble* second = f.board->BubbleAt(3, 2);
    EXPECT_EQ(lock->ChainList[0], first);
    EXPECT_EQ(lock->ChainList[1], second);

    lock->dieDelayCount = 0;
    f.gc->StartSequence(lock->Kill({}, -1));
    f.Run(0.05f);
    EXPECT_EQ(first->ID, 0);  // the first chain opens with the lock
    EXPECT_EQ(first->Lock, 0);
    EXPECT_EQ(second->ID, 16);  // the next one 0.1 s later
    f.Run(0.1f);
    EXPECT_EQ(second->ID, 0);
    EXPECT_EQ(second->Lock, 0);
}

TEST(BoardMatch, ALockBesideAnotherColourStays) {
    BoardFixture f(
        {"R LB . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    f.ShootInto(1, 0, 1);  // red, touching a red and the blue-holding lock: a group of two
    EXPECT_TRUE(f.gc->KillList.empty());
    EXPECT_EQ(f.board->BubbleAt(1, 2)->ID, 19);
    EXPECT_EQ(f.board->BubbleAt(1, 2)->dataValue, 0);
}

TEST(BoardMatch, RainbowPopsNeighbourGroupsOfTwoButNotPurples) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        size_t killed;
    } cases[] = {
        {"blues",
         {". B B . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         3},
        {"purples",
         {". P P . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         1},
        {"a single blue",
         {". B . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         1},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        Bubble* shot = f.ShootInto(9, 0, 1, 16);
        EXPECT_EQ(f.gc->KillList.size(), c.killed) << c.name;
        EXPECT_EQ(f.gc->KillList.back(), shot) << c.name;
    }
}

TEST(BoardMatch, SpikePopsAShotWithNoNormalNeighbour) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool shotPops;
    } cases[] = {
        {"spike alone",
         {"S . . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         true},
        {"spike and a blue",
         {"S B . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         false},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        Bubble* shot = f.ShootInto(1, 0, 1);
        EXPECT_EQ(f.gc->KillList.size(), c.shotPops ? 1u : 0u) << c.name;
        EXPECT_EQ(f.board->BubbleAt(0, 1) == nullptr, c.shotPops) << c.name;
        if (c.shotPops) {
            EXPECT_EQ(f.gc->KillList[0], shot) << c.name;
        }
        EXPECT_EQ(f.board->BubbleAt(0, 2)->ID, 11) << c.name;  // the spike stays
    }
}

// What holds bubbles up after a pop cuts them from the ceiling.
TEST(BoardDrop, CloudsLocksAndMetalHoldButALoneCloudGoes) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<std::string> after;
        size_t dropped;
        size_t killed;  // the popped group of three, plus a lone cloud
    } cases[] = {
        {"hanging from a cloud",
         {"B . . . . . . . . . B B", " . C . . . . . . . . .", ". . R . . . . . . . . ."},
         {"B . . . . . . . . . . .", " . C . . . . . . . . .", ". . R . . . . . . . . ."},
         0,
         3},
        {"a lone cloud",
         {"B . . . . . . . . . B B", " . C . . . . . . . . .", ". . . . . . . . . . . ."},
         {"B . . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         4},
        {"through metal",
         {"B M . . . . . . . . B B", " . R . . . . . . . . .", ". . . . . . . . . . . ."},
         {"B M . . . . . . . . . .", " . R . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         3},
        {"through a lock",
         {"B LY . . . . . . . . B B", " . R . . . . . . . . .", ". . . . . . . . . . . ."},
         {"B L . . . . . . . . . .", " . R . . . . . . . . .", ". . . . . . . . . . . ."},
         0,
         3},
        {"held by nothing",
         {"B . . . . . . . . . B B", " . R . . . . . . . . .", ". . R . . . . . . . . ."},
         {"B . . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         2,
         3},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        f.ShootInto(0, 10, 1);
        EXPECT_EQ(f.Picture(), c.after) << c.name;
        EXPECT_EQ(f.gc->DropList.size(), c.dropped) << c.name;
        EXPECT_EQ(f.gc->KillList.size(), c.killed) << c.name;
    }
}

TEST(BoardDrop, ALoneCloudPopsTenStepsLater) {
    BoardFixture f(
        {"B . . . . . . . . . B B", " . C . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* cloud = f.board->BubbleAt(1, 1);
    f.ShootInto(0, 10, 1);
    EXPECT_EQ(f.gc->KillList.back(), cloud);
    EXPECT_EQ(cloud->dieDelayCount, 10);
    EXPECT_TRUE(f.board->_CloudBubbles.empty());
}

TEST(BoardDrop, DroppedKidsAreRescuedAndStreaksCount) {
    BoardFixture f(
        {"B . . . . . . . . . B B", " . R* . . . . . . . . .", ". . . . . . . . . . . ."});
    f.gm->targetKid = 5;
    f.ShootInto(0, 10, 1);
    EXPECT_EQ(f.gm->result, 1);
    EXPECT_EQ(f.gc->shootScoredCount, 1);
    EXPECT_EQ(f.gc->shootDropedCount, 1);
    EXPECT_NEAR(f.board->drop_time, 0.04f, 1e-6f);
}

TEST(BoardQueue, RandomColourComesFromTheBoardAndIsZeroWithoutNormalBubbles) {
    {
        BoardFixture f(
            {"M S M . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
        EXPECT_EQ(f.board->GetRandomColor(), 0);
        EXPECT_EQ(f.board->GetRandomColor(), 0);
    }
    {
        BoardFixture f(
            {"M G G Y M . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
        for (int i = 0; i < 20; ++i) {
            const int c = f.board->GetRandomColor();
            EXPECT_TRUE(c == 3 || c == 2) << c;
        }
    }
}

TEST(BoardContact, SquareTestFromTheLastBubbleAndNoRepeatForTheSameShot) {
    BoardFixture f(
        {"B R . . . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    const Vector3 blue = f.CellWorld(0, 2);
    const Vector3 red = f.CellWorld(1, 2);
    const float c = Bubble::BUBBLE_COLLIDE_RADIUS;
    EXPECT_EQ(f.board->MeetAnyBubble(blue + Vector3{-(c - 0.01f), c - 0.01f, 0}, true, nullptr),
              f.board->BubbleAt(0, 2));  // a corner of the square, outside the circle
    EXPECT_EQ(f.board->MeetAnyBubble(blue + Vector3{0, c + 0.01f, 0}, true, nullptr), nullptr);
    // Where both squares overlap, the later bubble of the list answers.
    EXPECT_EQ(f.board->MeetAnyBubble((blue + red) / 2, true, nullptr), f.board->BubbleAt(1, 2));
    // Far below the lowest bubble nothing is tested.
    EXPECT_EQ(f.board->MeetAnyBubble(blue + Vector3{0, -2, 0}, true, nullptr), nullptr);

    Bubble* shot = f.MakeShot(2, red + Vector3{0, -1, 0});
    EXPECT_EQ(f.board->MeetAnyBubble(red, true, shot), f.board->BubbleAt(1, 2));
    EXPECT_EQ(shot->touchedBubble, f.board->BubbleAt(1, 2));
    EXPECT_EQ(f.board->MeetAnyBubble(red, true, shot), nullptr);
}

TEST(BoardContact, BumpersTurnTheShotAndAreNeverSettledAgainst) {
    BoardFixture f(
        {". . . . . #22 . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* shot = f.MakeShot(2, f.CellWorld(5, 2) + Vector3{0, -0.3f, 0}, {0, 0.25f});
    Bubble* met = f.board->MeetAnyBubble(f.CellWorld(5, 2), true, shot);
    EXPECT_EQ(met->ID, 22);
    EXPECT_TRUE(shot->isBounced);
    EXPECT_FLOAT_EQ(shot->velocity.y, -0.25f);  // bumper 22 reflects vertically
}

// The board's own frame step processes a landed shot, then decides victory or defeat.
TEST(BoardWinLose, VictoryWhenTheLastKidIsFreedDefeatWhenNothingIsLeftToShoot) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool shotLoaded;
        bool ended;
        int rescued;
    } cases[] = {
        {"last kid popped",
         {"B B* . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         true,
         true,
         1},
        {"kid left, a shot loaded",
         {"B B . . . . . . . . . R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         true,
         false,
         0},
        {"kid left, nothing to shoot",
         {"B B . . . . . . . . . R*", " . . . . . . . . . . .", ". . . . . . . . . . . ."},
         false,
         true,
         0},
    };
    for (const Case& c : cases) {
        BoardFixture f(c.rows);
        f.gc->gameStarted = true;
        f.Run(1.f / 60);  // the board's Start clears requests made before the scene runs
        if (c.shotLoaded) f.gc->_loadedBubble = f.MakeShot(2, {0, -4, 0});
        std::erase(f.gc->_flyingBubbles, f.gc->_loadedBubble);
        Bubble* shot = f.MakeShot(0, f.CellWorld(0, 1));
        f.board->AddFlyingBubble(shot, 0, 1);
        f.Run(1.f / 60);
        EXPECT_FALSE(f.board->needUpdateBoard) << c.name;
        EXPECT_EQ(f.gc->KillList.size(), 3u) << c.name;
        EXPECT_EQ(f.gm->result, c.rescued) << c.name;
        EXPECT_EQ(f.gc->gameEnded, c.ended) << c.name;
    }
}

TEST(BoardScroll, TallContentSettlesTwoRowsAboveTheBottomShortContentAtTheTop) {
    struct Case {
        const char* name;
        int rows;
        float dest, lowest;
    } cases[] = {
        {"one row left", 3, 3.f, 3.f},
        {"fourteen rows", 14, -2 + 0.44f * 15, -2 + 0.44f * 2},
    };
    for (const Case& c : cases) {
        std::vector<std::string> rows(static_cast<size_t>(c.rows), ". . . . . . . . . . . .");
        rows.front() = "R . . . . . . . . . . .";
        if (c.rows > 3) rows.back() = "R . . . . . . . . . . .";
        BoardFixture f(rows);
        f.gc->gameStarted = true;
        f.gc->isShooting = true;
        f.Run(1.f / 60);  // the board's Start clears requests made before the scene runs
        BubbleBoard::needUpdateMoving = true;
        f.Run(2.5f);
        EXPECT_NEAR(f.board->gameObject()->position().y, c.dest, 1e-4f) << c.name;
        EXPECT_FALSE(f.board->IsMoving()) << c.name;
        EXPECT_FALSE(f.gc->isShooting) << c.name;
        EXPECT_NEAR(f.gc->LowestBubblePos, c.lowest, 1e-4f) << c.name;
    }
}

TEST(BoardContact, BumpersDeflectByTheirKind) {
    struct Case {
        int bumper;
        float angle;  // of the shot, degrees
        bool bounced;
        float expected;
    } cases[] = {
        {29, 90, false, 150},  // angled, first hit: A + 2|A - 120|
        {30, 90, false, 150},  // angled the other way: A + 2|A - 60|
        {30, 60, false, 60},   // along its axis: unchanged
        {33, 100, true, 140},  // after a bounce, rising: A + 180 - 2|d - 90|, d = |A - 120|
        {29, 300, true, 300},  // after a bounce, falling: 600 - A
        {22, 80, false, -80},  // a flat ring reflects vertically
        {23, 80, false, -80},  // a straight one too when nothing overlaps beside the shot
    };
    for (const Case& c : cases) {
        BoardFixture f({". . . . . #" + std::to_string(c.bumper) + " . . . . . .",
                        " . . . . . . . . . . .", ". . . . . . . . . . . ."});
        Bubble* shot = f.MakeShot(2, {0, -3, 0}, f.gc->GetVelocity(c.angle).xy());
        shot->isBounced = c.bounced;
        f.board->CalculateVelocity(shot, f.board->BubbleAt(5, 2));
        const engine::Vector2 want = f.gc->GetVelocity(c.expected).xy();
        EXPECT_NEAR(shot->velocity.x, want.x, 1e-4f) << c.bumper << " at " << c.angle;
        EXPECT_NEAR(shot->velocity.y, want.y, 1e-4f) << c.bumper << " at " << c.angle;
    }
}

TEST(BoardSpecial, BadBubblesAreNeutralisedByKindOrSubType) {
    BoardFixture f(
        {"D R #64 B . . . . . . . .", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    f.board->BubbleAt(1, 2)->subID = 14;
    f.board->ResetBadBubbles(0, 13);
    f.board->ResetBadBubbles(1, 14);
    EXPECT_EQ(f.board->BubbleAt(0, 2)->ID, 999);
    EXPECT_EQ(f.board->BubbleAt(1, 2)->ID, 999);
    EXPECT_EQ(f.board->BubbleAt(2, 2)->ID, 64);  // lantern drains only on their own call
    EXPECT_EQ(f.board->BubbleAt(3, 2)->ID, 0);
}

TEST(BoardTurns, OnlyTheMorphKindJoinsTheQuestionMarkList) {
    // A morph bubble, then a blue and a lock that a level file gives the data value 26.
    BoardFixture f({"#26 #0:26 #19:26 . . . . . . . . R", " . . . . . . . . . . .",
                    ". . . . . . . . . . . ."});
    ASSERT_EQ(f.gc->lstQuestion.size(), 1u);
    EXPECT_EQ(f.gc->lstQuestion[0], f.board->BubbleAt(0, 2));
}

TEST(BoardMatch, AKidOnAQuestionMarkIsRescuedWhenItPops) {
    // Two blues beside a question-mark kid holder; the morph's colour is set to blue by hand.
    BoardFixture f(
        {"#26* B B . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    Bubble* morph = f.board->BubbleAt(0, 2);
    morph->SetBubbleColor(0, 0, false, morph->subID, morph->dataValue);
    ASSERT_EQ(morph->ID, 0);
    ASSERT_EQ(morph->subID, 51);
    f.ShootInto(0, 3, 2);
    EXPECT_EQ(f.gm->result, 1);
    EXPECT_TRUE(f.gc->lstQuestion.empty());
}

TEST(BoardWinLose, TheVictoryDropTakesASpikeThatALoneShotTouched) {
    BoardFixture f(
        {"S . . . . . . . . . . R", " . . . . . . . . . . .", ". . . . . . . . . . . ."});
    f.ShootInto(1, 0, 1);
    Bubble* spike = f.board->BubbleAt(0, 2);
    ASSERT_NE(spike, nullptr);
    ASSERT_TRUE(spike->markedToKill) << "the spike stays, marked";
    f.gc->_bubbleBoard = f.board;
    // The lone shot is listed to pop; the spike has no ending of its own, so the victory's own
    // drop (and the score it forecasts) takes it, and the shot is left to its pop.
    const std::vector<Bubble*> victory = f.gc->VictoryDropBubbles();
    EXPECT_NE(std::find(victory.begin(), victory.end(), spike), victory.end());
    for (Bubble* listed : f.gc->KillList)
        EXPECT_EQ(std::find(victory.begin(), victory.end(), listed), victory.end());
    f.gc->KillList.clear();
    f.board->DropEveryThing();
    EXPECT_NE(std::find(f.gc->DropList.begin(), f.gc->DropList.end(), spike), f.gc->DropList.end());
    EXPECT_EQ(f.board->BubbleAt(0, 2), nullptr);
}
