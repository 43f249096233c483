// Buttons: the pressed look on the tick a press lands, and a click only for a release on them.
#include <gtest/gtest.h>

#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

namespace {

// A world with one button that counts its clicks. The members are initialised in the order they
// are declared, so the world has to stay ahead of the object and the button made from it. The
// click handler holds this fixture's address; a copy's button would still count on the original.
struct ButtonFixture {
    World w;
    SceneObject* obj = w.CreateObject("button");
    Button* button = obj->AddComponent<Button>();
    int clicks = 0;

    ButtonFixture() {
        // A scale other than 1 shows that the pressed look multiplies the button's own scale and
        // that release brings that scale back. Size 1 at scale 2 reaches one unit from the centre,
        // so x = 0.95 is on the button and (3, 3) is off it.
        obj->SetLocalScale({2, 2, 1});
        button->size = {1, 1};
        button->onClick = [this] { ++clicks; };
    }
    Vector2 Screen(Vector3 world) const { return OverlayWorldToScreen(world).xy(); }
    void Tick(std::vector<InputEvent> events) { w.Tick({std::move(events)}); }
};

}  // namespace

TEST(Button, APressShowsAtOnceAndAReleaseOnTheButtonClicks) {
    ButtonFixture f;
    const Vector2 centre = f.Screen({0, 0, 0});
    f.Tick({{InputEventType::PointerDown, centre}});
    EXPECT_TRUE(f.button->pressed());
    EXPECT_FLOAT_EQ(f.obj->localScale().x, 2.f * f.button->pressedScale);
    EXPECT_EQ(f.clicks, 0);

    // Released near the edge of the unshrunk button: still on it.
    f.Tick({{InputEventType::PointerUp, f.Screen({0.95f, 0, 0})}});
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FALSE(f.button->pressed());
    EXPECT_FLOAT_EQ(f.obj->localScale().x, 2.f);
}

TEST(Button, AReleaseOffTheButtonRestoresItWithoutAClick) {
    ButtonFixture f;
    f.Tick({{InputEventType::PointerDown, f.Screen({0, 0, 0})}});
    f.Tick({{InputEventType::PointerUp, f.Screen({3, 3, 0})}});
    EXPECT_EQ(f.clicks, 0);
    EXPECT_FLOAT_EQ(f.obj->localScale().x, 2.f);
}

// Both events arrive in one tick, so the release is held over to the next. Handled at once, it
// would undo the pressed look before a frame could show it.
TEST(Button, AQuickTapWithinOneTickShowsThePressThenClicks) {
    ButtonFixture f;
    const Vector2 centre = f.Screen({0, 0, 0});
    f.Tick({{InputEventType::PointerDown, centre}, {InputEventType::PointerUp, centre}});
    EXPECT_TRUE(f.button->pressed()) << "the press is drawn for one tick";
    EXPECT_EQ(f.clicks, 0);
    f.Tick({});
    EXPECT_EQ(f.clicks, 1);
    EXPECT_FLOAT_EQ(f.obj->localScale().x, 2.f);
}
