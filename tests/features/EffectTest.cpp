// The power effects on the board: where the fire's cells go and how they turn, that cells are
// pooled and reused, that sweeps step column by column, and that a popped power bubble's
// timeline reaches them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "features/Effect.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;
using engine::SceneObject;

namespace {

// The base class builds the board and world first, so the constructor body can already use them.
// The board is handed to gc before the Effect component is created.
struct EffectBoard : BoardFixture {
    Effect* fx = nullptr;
    explicit EffectBoard(const std::vector<std::string>& rows) : BoardFixture(rows) {
        gc->_bubbleBoard = board;
        fx = world.CreateObject("Effect")->AddComponent<Effect>();
    }
    // The cell effects under the board: every one made so far, and the active ones by cell.
    std::vector<SceneObject*> Cells() const {
        std::vector<SceneObject*> out;
        for (SceneObject* c : board->gameObject()->children())
            if (c->name() == "EffectCell") out.push_back(c);
        return out;
    }
    // Finds each visible cell's column and row by comparing its position with the board's grid,
    // and maps them to its rotation. The search goes beyond the 12 columns and 5 rows, so cells
    // placed outside the walls are noticed. Two effects on one cell make a single entry.
    std::map<std::pair<int, int>, float> Active() {
        std::map<std::pair<int, int>, float> out;
        for (SceneObject* c : Cells()) {
            if (!c->activeSelf()) continue;
            for (int y = -3; y <= 8; ++y)
                for (int x = -2; x <= 13; ++x) {
                    const engine::Vector3 p = board->IndexToPosition(x, y);
                    if (std::fabs(p.x - c->localPosition().x) < 0.01f &&
                        std::fabs(p.y - c->localPosition().y) < 0.01f)
                        out[{x, y}] = c->localRotation();
                }
        }
        return out;
    }
};

const std::vector<std::string> kEmpty = {". . . . . . . . . . . .", " . . . . . . . . . . .",
                                         ". . . . . . . . . . . .", " . . . . . . . . . . .",
                                         ". . . . . . . . . . . ."};

}  // namespace

TEST(Effects, FireBurstsInTwoRingsPointingOutwardsAndItsCellsAreReused) {
    EffectBoard f(kEmpty);
    SceneObject* boardNode = f.board->gameObject();
    f.gc->StartSequence(f.fx->ActiveFire(5, 2, boardNode));
    f.Run(0.07f);
    // The blast grows by a ring about every 0.15 s: the centre alone, then 1 + 6 = 7 cells, then 7
    // + 12 = 19.
    EXPECT_EQ(f.Active().size(), 1u);
    f.Run(0.15f);
    EXPECT_EQ(f.Active().size(), 7u);
    f.Run(0.15f);
    auto cells = f.Active();
    // Stops on a wrong count because the lookups below use operator[], which would add a missing
    // cell with rotation 0, the same value as a flame pointing up.
    ASSERT_EQ(cells.size(), 19u);
    // Row 2 is unshifted: its neighbours above and below are columns 4 and 5.
    EXPECT_FLOAT_EQ(cells[std::pair(4, 2)], 90);
    // At 0 the flame points up and positive angles turn it anticlockwise, so the cell to the right
    // needs -90 and the one to the left 90.
    EXPECT_FLOAT_EQ(cells[std::pair(6, 2)], -90);
    EXPECT_FLOAT_EQ(cells[std::pair(4, 3)], 0);
    EXPECT_FLOAT_EQ(cells[std::pair(5, 1)], 180);
    EXPECT_FLOAT_EQ(cells[std::pair(3, 3)], 40);
    EXPECT_FLOAT_EQ(cells[std::pair(6, 3)], -40);
    EXPECT_FLOAT_EQ(cells[std::pair(4, 4)], 20);
    EXPECT_FLOAT_EQ(cells[std::pair(6, 0)], 210);
    // Each cell hides 0.9 s after it flared and goes back to the pool.
    f.Run(0.9f);
    EXPECT_TRUE(f.Active().empty());
    // Hidden cells stay in the pool, so it still holds all 19 when nothing is showing.
    EXPECT_EQ(f.fx->EffectBubbles.size(), 19u);
    f.gc->StartSequence(f.fx->ActiveFire(5, 2, boardNode));
    f.Run(0.4f);
    EXPECT_EQ(f.Active().size(), 19u);
    EXPECT_EQ(f.Cells().size(), 19u) << "the second blast reuses the first one's cells";
}

TEST(Effects, SweepsStepAColumnEveryFifteenHundredthsAndSkipCellsBeyondTheWalls) {
    EffectBoard f(kEmpty);
    SceneObject* probe = f.world.CreateObject("Probe", f.board->gameObject());
    // This sweep starts at column 12 and moves left. Each column takes 0.15 s, so column 11 comes
    // at 0.15 s and column 8 at 0.6 s.
    f.gc->StartSequence(f.fx->ActiveWaterCombineEffect(probe, 12, 0, 1, 3, 0));
    f.Run(0.08f);
    // Column 12 lies beyond the right wall: nothing shows there.
    EXPECT_TRUE(f.Active().empty());
    f.Run(0.15f);
    // Column 11 exists only in the unshifted row 2.
    EXPECT_EQ(f.Active().size(), 1u);
    EXPECT_TRUE(f.Active().count(std::pair(11, 2)));
    // About 0.68 s have passed, which is after column 8 at 0.6 s and before column 7 at 0.75 s.
    f.Run(0.45f);
    EXPECT_TRUE(f.Active().count(std::pair(8, 1)));
    EXPECT_FALSE(f.Active().count(std::pair(7, 1)));

    f.gc->StartSequence(f.fx->ActiveFireCombineEffect(probe, 0, 2, 2, 2));
    f.Run(1.f / 60);
    // 270 is the same direction as the -90 of the burst's right-hand cell. The first flame is
    // there after a single frame.
    EXPECT_FLOAT_EQ(f.Active()[std::pair(0, 2)], 270)
        << "a sweep to the right turns its flames right";
}

TEST(Effects, APoppedPowerBubblePlaysItsBlastOnTheBoard) {
    EffectBoard f({"B B B B B B B B B B B B", " B B B B B B B B B B B", ". . . . . . . . . . . ."});
    Bubble* shot = f.ShootInto(1, 5, 0, 1);
    ASSERT_FALSE(f.gc->KillList.empty());
    f.gc->StartSequence(shot->Kill({}, -1));
    f.Run(0.35f);
    EXPECT_GE(f.Active().size(), 10u);
    // The bubble's normal look is hidden while the blast plays, but the object itself becomes
    // inactive only later.
    EXPECT_FALSE(shot->ShowingPart->activeSelf());
    f.Run(2.f);
    EXPECT_TRUE(f.Active().empty());
    EXPECT_FALSE(shot->gameObject()->activeSelf());
}

TEST(Effects, VineBushesAndEscortBirdsComeAndGo) {
    EffectBoard f(kEmpty);
    // The second argument becomes part of the bush's name, so type 2 is found as VineBush2.
    f.fx->BreakLeafBubble({0, 1, 0}, 2);
    SceneObject* bush = f.world.Find("VineBush2");
    ASSERT_NE(bush, nullptr);
    EXPECT_TRUE(bush->activeSelf());
    f.Run(Effect::VINE_TIME + 0.05f);
    EXPECT_FALSE(bush->activeSelf());
    f.fx->BreakLeafBubble({0, 1, 0}, 2);
    // World::Find skips inactive objects, so this also shows that the hidden bush was switched on
    // again and not left hidden.
    EXPECT_EQ(f.world.Find("VineBush2"), bush) << "the bush of a type is reused";

    f.fx->CreateBird();
    // The following lines go through newPrefab, so the test has to stop here if no birds were
    // made.
    ASSERT_TRUE(f.fx->newPrefab);
    const float y = f.fx->newPrefab->position().y;
    f.fx->EnableBird();
    f.Run(0.6f);
    EXPECT_GT(f.fx->newPrefab->GetChild(0)->position().y, y + 0.5f) << "the lead bird flies off";
    f.fx->DisableBird();
    // Destroyed objects vanish with the next frame, so one must run before the reference reads as
    // empty and the search finds nothing.
    f.Run(1.f / 60);
    EXPECT_FALSE(f.fx->newPrefab);
    EXPECT_EQ(f.world.Find("EscortBird1"), nullptr);
}
