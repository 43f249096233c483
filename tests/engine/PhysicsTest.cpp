/*
 * Checks falling bodies against figures worked out by hand, and point and circle queries against
 * colliders at known places. Bodies move only in World::Tick, one sixtieth of a second at a time,
 * and a kinematic one stays where the script puts it. The overlap queries need no tick before
 * them: they find colliders as soon as these are placed.
 */
#include <gtest/gtest.h>

#include "engine/Physics.h"
#include "engine/World.h"

using namespace engine;

TEST(Physics, ForcedBodyHopsThenFallsAndStopsWhenMadeKinematic) {
    World w;
    auto* o = w.CreateObject("bubble");
    auto* body = o->AddComponent<Rigidbody2D>();
    body->AddForce({60, 60});  // the game's drop force: a small hop of 1.2 units/s
    w.Tick({});
    const float dt = 1.f / 60;
    EXPECT_NEAR(body->velocity().x, 1.2f, 1e-4f);
    // Gravity already acts in the tick that applies the force: 1.2 - 9.81 / 60 is about 1.04.
    EXPECT_NEAR(body->velocity().y, 1.2f - 9.81f * dt, 1e-3f);
    for (int i = 0; i < 59; ++i) w.Tick({});
    // After one second: v = 1.2 - 9.81, and the path is what Box2D's semi-implicit Euler gives.
    EXPECT_NEAR(body->velocity().y, 1.2f - 9.81f, 1e-2f);
    EXPECT_NEAR(o->position().x, 1.2f, 1e-3f);
    // The sixty steps sum to 1.2 - 9.81 * 1830 / 3600, about -3.79.
    EXPECT_LT(o->position().y, -3.5f);

    body->SetKinematic(true);
    const Vector3 at = o->position();
    for (int i = 0; i < 10; ++i) w.Tick({});
    EXPECT_EQ(o->position(), at);
    EXPECT_EQ(body->velocity(), (Vector2{0, 0}));
}

TEST(Physics, ABodyThatRestedKinematicFallsFromWhereTheScriptLeftIt) {
    World w;
    auto* o = w.CreateObject("bubble");
    auto* body = o->AddComponent<Rigidbody2D>();
    body->SetKinematic(true);
    for (int i = 0; i < 60; ++i) w.Tick({});  // a settled board: nothing for the physics to do
    // Moving the object while its body rests must move the body too; otherwise the fall would
    // start from the old place.
    o->SetPosition({2, 3, 0});
    w.Tick({});
    EXPECT_EQ(o->position(), (Vector3{2, 3, 0}));
    body->SetKinematic(false);
    w.Tick({});
    const float dt = 1.f / 60;
    EXPECT_NEAR(o->position().x, 2.f, 1e-5f);
    // Speed changes before place does, so the first tick already drops the body by 9.81 / 3600,
    // about 0.0027. The tolerance is small enough to notice if it stayed at 3.
    EXPECT_NEAR(o->position().y, 3.f - 9.81f * dt * dt, 1e-4f);
}

TEST(Physics, PointOverlapFindsTheColliderUnderThePoint) {
    World w;
    auto* area = w.CreateObject("AimArea");
    area->SetLocalPosition({0, -2, 0});
    area->AddComponent<BoxCollider2D>()->size = {6, 3};
    auto* ball = w.CreateObject("Ball");
    ball->SetLocalPosition({1, -2, 0});
    ball->AddComponent<CircleCollider2D>()->radius = 0.25f;

    // The point is about 0.14 from the ball's centre, within its radius of 0.25, and also inside
    // the area, which spans x -3 to 3 and y -3.5 to -0.5.
    EXPECT_EQ(Physics2D::OverlapPoint({1.1f, -2.1f})->gameObject(), ball)
        << "the later one is on top";
    EXPECT_EQ(Physics2D::OverlapPoint({-2, -3})->gameObject(), area);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapPointAll({1, -2}).size(), 2u);
    ball->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({1, -2})->gameObject(), area);
    // The circle's centre is outside the area, but its edge reaches back to x = 2.9, inside the
    // side at 3.
    EXPECT_NE(Physics2D::OverlapCircle({3.2f, -2}, 0.3f), nullptr);
}
