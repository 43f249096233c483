// The bubble entity: its look by kind, the morph colour change, neutralising, powers and flight.
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/Render.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;
using engine::Vector3;

namespace {
const std::vector<std::string> kOneRow = {"R . . . . . . . . . . .", " . . . . . . . . . . .",
                                          ". . . . . . . . . . . ."};

// The object must carry a SpriteRenderer, because the result is used without a null check.
int SortingOrder(const engine::SceneObject* o) {
    return o->GetComponent<engine::SpriteRenderer>()->sortingOrder;
}
}  // namespace

TEST(BubbleLook, ChainsAndLocksTurnByTheirAxisAndShowTheHeldColourBehind) {
    struct Case {
        int kind, lock;
        // Across these kinds the lock value fixes the turn: 1 gives 0 degrees, 2 gives 60 and 3
        // gives -60.
        float rotation;
    } cases[] = {{16, 1, 0}, {17, 3, -60}, {18, 2, 60}, {20, 3, -60}, {46, 2, 60}, {38, 1, 0}};
    for (const Case& c : cases) {
        BoardFixture f(kOneRow);
        Bubble* b = f.MakeShot(c.kind, {0, 0, 0});
        // The last argument is the held colour: 2 makes the part behind the lock show the yellow
        // sprite.
        b->SetBubbleColor(c.kind, 0, false, 0, 2);
        EXPECT_EQ(b->Lock, c.lock) << c.kind;
        ASSERT_NE(b->ShowingPart, nullptr) << c.kind;
        EXPECT_FLOAT_EQ(b->ShowingPart->localRotation(), c.rotation) << c.kind;
        ASSERT_NE(b->AccessoryPart, nullptr) << c.kind;
        EXPECT_EQ(b->AccessoryPart->GetComponent<engine::SpriteRenderer>()->spriteName(),
                  "bubble_yellow")
            << c.kind;
        // The held colour lies behind in two ways, by a lower sorting order and by a z that is 0.2
        // greater.
        EXPECT_LT(SortingOrder(b->AccessoryPart), SortingOrder(b->ShowingPart)) << c.kind;
        EXPECT_NEAR(b->AccessoryPart->position().z - b->ShowingPart->position().z, 0.2f, 1e-5f);
    }
}

TEST(BubbleLook, AnUnknownKindBecomesAPlainColourAndIsLogged) {
    BoardFixture f(kOneRow);
    engine::LogCapture log;
    Bubble* b = f.MakeShot(0, {0, 0, 0});
    // Kind 14 has no look of its own, so the bubble falls back to one of the plain colours 0 to 3.
    b->SetBubbleColor(14, 0, false, 0, -1);
    EXPECT_GE(b->ID, 0);
    EXPECT_LE(b->ID, 3);
    EXPECT_TRUE(log.Contains("WARNING !!!!!!!!!!!!!!!!!!! ID NOT EXIST  -> 14"));
    // An unknown colour held in a lock is replaced in the held colour, not in the kind.
    b->SetBubbleColor(19, 0, false, 0, 25);
    // For a lock the kind stays in ID and the held colour is kept in dataValue, so only dataValue
    // is replaced.
    EXPECT_EQ(b->ID, 19);
    EXPECT_GE(b->dataValue, 0);
    EXPECT_LE(b->dataValue, 3);
}

TEST(BubbleLook, OverlaysByKindAndSubType) {
    struct Case {
        int kind, sub;
        const char* overlaySprite;  // null for none
        int frosted;
    } cases[] = {{0, 14, "badboon", 0}, {1, 15, "plus", 0},  {2, 62, "lantern_filler", 0},
                 {3, -1, nullptr, 0},   {12, 0, nullptr, 1}, {26, 0, "question", 0}};
    for (const Case& c : cases) {
        BoardFixture f(kOneRow);
        Bubble* b = f.MakeShot(0, {0, 0, 0});
        b->SetBubbleColor(c.kind, 0, false, c.sub, -1);
        // Of these kinds only 12 is frosted, and it shows that without any overlay part.
        EXPECT_EQ(b->FrostedState, c.frosted) << c.kind;
        if (c.overlaySprite == nullptr) {
            EXPECT_EQ(b->AccessoryPart, nullptr) << c.kind;
            // With no overlay expected there is no part whose sprite or order could be read.
            continue;
        }
        ASSERT_NE(b->AccessoryPart, nullptr) << c.kind;
        EXPECT_EQ(b->AccessoryPart->GetComponent<engine::SpriteRenderer>()->spriteName(),
                  c.overlaySprite);
        // Overlays are drawn in front of the bubble, while the colour held in a lock uses the same
        // AccessoryPart but is drawn behind.
        EXPECT_GT(SortingOrder(b->AccessoryPart), SortingOrder(b->ShowingPart)) << c.kind;
    }
}

TEST(BubbleLook, MorphKeepsItsMarkAndAlwaysChangesColour) {
    BoardFixture f(kOneRow);
    Bubble* b = f.MakeShot(0, {0, 0, 0});
    b->SetBubbleColor(26, 0, false, 0, -1);
    // ID changes to a plain colour later, so dataValue is what still marks the bubble as a morph.
    EXPECT_EQ(b->dataValue, 26);
    // A random pick from four colours that could repeat the current one would pass all twelve
    // rounds only about 3 times in 100, since 0.75 to the power of 12 is about 0.03.
    for (int i = 0; i < 12; ++i) {
        const int before = b->ID;
        b->ChangeRandomColor();
        EXPECT_NE(b->ID, before);
        EXPECT_GE(b->ID, 0);
        EXPECT_LE(b->ID, 3);
        EXPECT_EQ(b->dataValue, 26);
    }
}

TEST(BubbleLook, NeutralisedBubbleIsTransparentWithNoSubType) {
    BoardFixture f(kOneRow);
    Bubble* b = f.MakeShot(0, {0, 0, 0});
    b->SetBubbleColor(1, 0, false, 14, -1);
    b->ResetBadBubble();
    EXPECT_EQ(b->ID, 999);
    // A subtype of -1 means none, so the mark it had from subtype 14 is gone along with its
    // colour.
    EXPECT_EQ(b->subID, -1);
    EXPECT_EQ(b->ShowingPart->GetComponent<engine::SpriteRenderer>()->spriteName(), "transparent");
}

TEST(BubblePowers, FourPowersMakeFifteenAndOtherKindsAddNothing) {
    BoardFixture f(kOneRow);
    Bubble* b = f.MakeShot(0, {0, 0, 0});
    b->UpdateEffectID(0);
    // Neither 0 nor 9 is among the power kinds 5 to 8, so the combined value stays 0.
    b->UpdateEffectID(9);
    EXPECT_EQ(b->effectID, 0);
    for (int power : {5, 6, 7, 8}) {
        b->UpdateEffectID(power);
        b->AttachFire2(power);
    }
    // Each power must be counted once in the combined value, whose full set is 15.
    EXPECT_EQ(b->effectID, 15);
    // Powers are shown on parts of their own, so attaching one must not take over the part with
    // the bubble's normal look.
    EXPECT_NE(b->firePart, b->ShowingPart);
    EXPECT_NE(b->sunPart, b->ShowingPart);
    EXPECT_EQ(SortingOrder(b->firePart), 0);
    // Water sorts above fire, which fixes how the two layers stack when a bubble has both.
    EXPECT_EQ(SortingOrder(b->waterPart), 1);
}

TEST(BubbleFlight, AWallTurnsTheShotBackHalfAPitchInside) {
    BoardFixture f(kOneRow);
    for (float vx : {-0.25f, -0.05f}) {
        // Either speed crosses the wall line (x = -3 + R / 2) in its first step.
        Bubble* b = f.MakeShot(0, {-2.7f, -2, 0}, {vx, 0.01f});
        // Each step of the flight is passed to this callback. It captures the fixture by
        // reference, so the fixture has to outlive the shot.
        b->MotionDelegate([&](Vector3 p, Bubble* s) { return f.gc->onBubbleMove(p, s); });
        f.gc->StartSequence(b->Move());
        // Starting the sequence already runs the first step, so the turn is visible before any
        // frame has passed.
        EXPECT_FLOAT_EQ(b->velocity.x, -vx);
        // The shot is put back exactly on the turning line at -2.75, however far the step went
        // beyond it. At -0.25 it would have reached -3.0, and at -0.05 only -2.76.
        EXPECT_FLOAT_EQ(b->gameObject()->position().x, -3 + 0.25f);
        f.Run(1.f / 60);
        // A frame moves the shot by 1.2 times its velocity: with vx at -0.25 it goes from -2.75 to
        // -2.45.
        EXPECT_NEAR(b->gameObject()->position().x, -2.75f - vx * 1.2f, 1e-5f);
        b->isMoving = false;
    }
}
