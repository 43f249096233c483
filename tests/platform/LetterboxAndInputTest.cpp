// The game view's place in any window and how mouse and touch positions reach the game: the
// letterbox arithmetic, high-DPI ratios, and the pointer rules for fingers and the mouse.
#include <gtest/gtest.h>

#include "platform/sdl/Letterbox.h"
#include "platform/sdl/PointerInput.h"
#include "platform/sdl/ShelfPack.h"

using engine::InputEventType;
using engine::Vector2;
using platform::ViewRect;

TEST(Letterbox, KeepsThePortraitAspectCentredInAnyOutput) {
    struct Case {
        int w, h;
        ViewRect view;
    } cases[] = {
        {480, 800, {0, 0, 480, 800}},     // the design size
        {960, 1600, {0, 0, 960, 1600}},   // the same window on a high-DPI screen
        {960, 800, {240, 0, 480, 800}},   // wide: bars left and right
        {480, 1000, {0, 100, 480, 800}},  // tall: bars above and below
        {1001, 1000, {200, 0, 600, 1000}},
        {0, 0, {0, 0, 1, 1}},  // a minimised window still has a drawable view
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::FitGameView(c.w, c.h), c.view) << c.w << "x" << c.h;
}

TEST(Letterbox, MapsWindowPointsToBottomUpGameViewPixels) {
    struct Case {
        Vector2 window;
        int winW, winH, outW, outH;
        Vector2 expected;
    } cases[] = {
        {{0, 0}, 480, 800, 480, 800, {0, 800}},           // top-left corner is y = height
        {{480, 800}, 480, 800, 480, 800, {480, 0}},       // bottom-right is the origin's row
        {{240, 400}, 480, 800, 960, 1600, {480, 800}},    // high DPI: two pixels per point
        {{240, 800}, 960, 800, 960, 800, {0, 0}},         // left bar is 240 wide
        {{120, 400}, 960, 800, 1920, 1600, {-240, 800}},  // on the bar, at twice the pixels
        {{240, 150}, 480, 1000, 480, 1000, {240, 750}},   // bars above and below
    };
    for (const auto& c : cases) {
        const ViewRect view = platform::FitGameView(c.outW, c.outH);
        const Vector2 p =
            platform::WindowToGameView(c.window, c.winW, c.winH, c.outW, c.outH, view);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.window.x << "," << c.window.y;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.window.x << "," << c.window.y;
    }
}

class PointerInputTest : public ::testing::Test {
  protected:
    // A 960 × 800 window with 240-point bars left and right.
    void SetUp() override {
        input.SetGeometry(960, 800, 960, 800, platform::FitGameView(960, 800));
    }
    platform::PointerInput input;
    engine::InputFrame frame;
    std::vector<InputEventType> Types() const {
        std::vector<InputEventType> types;
        for (auto& e : frame.events) types.push_back(e.type);
        return types;
    }
};

TEST_F(PointerInputTest, FirstFingerDrivesThePointerAndOthersOnlyTouch) {
    input.FingerDown(1001, {300, 700}, frame);
    input.FingerDown(2002, {400, 700}, frame);
    input.FingerMove(2002, {410, 690}, frame);
    input.FingerUp(1001, {310, 700}, frame);
    using E = InputEventType;
    EXPECT_EQ(Types(), (std::vector<E>{E::TouchDown, E::PointerDown, E::TouchDown, E::TouchMove,
                                       E::TouchUp, E::PointerUp}));
    EXPECT_EQ(frame.events[0].fingerId, 0);
    EXPECT_EQ(frame.events[2].fingerId, 1);
    EXPECT_FLOAT_EQ(frame.events[1].position.x, 60);
    EXPECT_FLOAT_EQ(frame.events[1].position.y, 100);

    // The freed id is reused, and with the pointer released the next finger takes it.
    frame.events.clear();
    input.FingerDown(3003, {500, 100}, frame);
    EXPECT_EQ(Types(), (std::vector<E>{E::TouchDown, E::PointerDown}));
    EXPECT_EQ(frame.events[0].fingerId, 0);
}

TEST_F(PointerInputTest, PressesOnTheBarsAreIgnoredWithTheirReleases) {
    input.MouseDown({100, 400}, frame);
    input.MouseUp({300, 400}, frame);
    input.FingerDown(7, {900, 400}, frame);
    input.FingerMove(7, {600, 400}, frame);
    input.FingerUp(7, {600, 400}, frame);
    EXPECT_TRUE(frame.events.empty());
}

TEST_F(PointerInputTest, MouseAndFingerDoNotFightOverThePointer) {
    using E = InputEventType;
    input.MouseDown({300, 400}, frame);
    input.FingerDown(5, {400, 400}, frame);  // touches, but the mouse holds the pointer
    input.MouseMove({320, 400}, frame);
    input.MouseUp({320, 400}, frame);
    EXPECT_EQ(Types(),
              (std::vector<E>{E::PointerDown, E::TouchDown, E::PointerMove, E::PointerUp}));
}

TEST(ShelfPage, PlacesRectsAsTheyComeInsideThePageWithoutTouchingANeighbour) {
    const int page = 128, pad = 1;
    platform::ShelfPage shelf(page, page, pad);
    std::vector<platform::PackSize> sizes;
    std::vector<platform::PackedRect> placed;
    for (int i = 0; i < 40; ++i) {
        const platform::PackSize s{10 + (i * 7) % 50, 5 + (i * 13) % 60};
        const auto at = shelf.Place(s);
        if (!at) break;  // the page is full
        sizes.push_back(s);
        placed.push_back(*at);
    }
    ASSERT_GT(placed.size(), 4u);
    EXPECT_LT(placed.size(), 40u) << "40 rects of this size need more than one 128² page";
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_GE(placed[i].x, pad);
        EXPECT_GE(placed[i].y, pad);
        EXPECT_LE(placed[i].x + sizes[i].w + pad, page);
        EXPECT_LE(placed[i].y + sizes[i].h + pad, page);
        for (size_t j = 0; j < i; ++j) {
            // Grown by the padding, two rects may touch but never overlap.
            const bool apart = placed[i].x + sizes[i].w + pad <= placed[j].x ||
                               placed[j].x + sizes[j].w + pad <= placed[i].x ||
                               placed[i].y + sizes[i].h + pad <= placed[j].y ||
                               placed[j].y + sizes[j].h + pad <= placed[i].y;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
    // Too large for any page, or empty: never placed.
    platform::ShelfPage fresh(page, page, pad);
    EXPECT_FALSE(fresh.Place({page - 1, 10}));
    EXPECT_FALSE(fresh.Place({0, 10}));
    EXPECT_TRUE(fresh.Place({page - 2, page - 2}));
    EXPECT_FALSE(fresh.Place({1, 1})) << "the page is full";
}
