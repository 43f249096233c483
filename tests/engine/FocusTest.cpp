// Keys on menus: the ring appears on the first key, arrows and Tab move it among the buttons of
// the newest focus scope, Enter presses the one it is on as a tap would, a pointer press puts it
// away, and without a scope the keys stay with the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Focus.h"
#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

namespace {

// The ring's pieces of art (registering the folder lists it; a size is read when first asked for).
void LoadRingArt() {
    if (!Sprites::Exists("focus_ring_corner")) Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
}

// A menu of buttons laid out like the home screen: two stacked wide ones over a row of two.
struct Menu {
    World w;
    SceneObject* root = w.CreateObject("Menu");
    FocusScope* scope = nullptr;
    std::vector<std::string> clicks;
    Button *play, *endless, *settings, *store;

    Menu() {
        LoadRingArt();
        play = Add("Play", {0, 1});
        endless = Add("Endless", {0, 0});
        settings = Add("Settings", {-1, -1});
        store = Add("Store", {1, -1});
        scope = root->AddComponent<FocusScope>();
    }
    Button* Add(const std::string& name, Vector3 at, SceneObject* parent = nullptr) {
        auto* o = w.CreateObject(name, parent ? parent : root);
        o->SetLocalPosition(at);
        auto* b = o->AddComponent<Button>();
        b->size = {1.6f, 0.6f};
        b->onClick = [this, name] { clicks.push_back(name); };
        return b;
    }
    void Key(engine::Key k) { w.Tick({{InputEvent::KeyDown(k), InputEvent::KeyUp(k)}}); }
    void Tick(std::vector<InputEvent> events = {}) { w.Tick({std::move(events)}); }
    Button* Focused() const { return w.FocusedButton(); }
};

}  // namespace

TEST(Focus, TheFirstKeyShowsTheRingThenArrowsAndTabMoveItAndEnterPresses) {
    Menu m;
    m.Tick();
    EXPECT_EQ(m.Focused(), nullptr) << "no ring before a key";
    m.Key(Key::Down);
    EXPECT_EQ(m.Focused(), m.play) << "the first key only shows where the ring is";
    m.Key(Key::Down);
    EXPECT_EQ(m.Focused(), m.endless);
    m.Key(Key::Down);
    EXPECT_EQ(m.Focused(), m.settings) << "of two as near below, the first in reading order";
    m.Key(Key::Right);
    EXPECT_EQ(m.Focused(), m.store);
    m.Key(Key::Right);
    EXPECT_EQ(m.Focused(), m.store) << "nothing further right: it stays";
    m.Key(Key::Tab);
    EXPECT_EQ(m.Focused(), m.play) << "Tab goes round in reading order";
    m.Key(Key::BackTab);
    EXPECT_EQ(m.Focused(), m.store);
    m.Key(Key::Up);
    EXPECT_EQ(m.Focused(), m.endless);

    // Enter is a tap: pressed while the key is down, clicked once as it comes up.
    m.Tick({InputEvent::KeyDown(Key::Enter)});
    EXPECT_TRUE(m.endless->pressed());
    EXPECT_TRUE(m.clicks.empty());
    m.Tick({InputEvent::KeyUp(Key::Enter)});
    EXPECT_EQ(m.clicks, std::vector<std::string>{"Endless"});
    EXPECT_FALSE(m.endless->pressed());
    m.Key(Key::Space);
    m.Tick();
    m.Key(Key::PadA);
    m.Tick();
    EXPECT_EQ(m.clicks, (std::vector<std::string>{"Endless", "Endless", "Endless"}));
}

TEST(Focus, ButtonsThatCannotBePressedAreSkippedAndAPointerPressPutsTheRingAway) {
    Menu m;
    m.store->interactable = false;
    m.settings->gameObject()->SetActive(false);
    m.scope->firstSelected = m.endless;
    m.Key(Key::Tab);
    EXPECT_EQ(m.Focused(), m.endless);
    m.Key(Key::Down);
    EXPECT_EQ(m.Focused(), m.endless) << "the only buttons below are hidden or greyed";
    m.Key(Key::Tab);
    EXPECT_EQ(m.Focused(), m.play);

    m.Tick({{InputEventType::PointerDown, {5, 5}}});
    m.Tick({{InputEventType::PointerUp, {5, 5}}});
    EXPECT_EQ(m.Focused(), nullptr);
    m.Key(Key::Enter);
    m.Tick();
    EXPECT_EQ(m.Focused(), m.play) << "after the pointer, a key brings the ring back first";
    EXPECT_TRUE(m.clicks.empty());
}

TEST(Focus, TheNewestScopeTakesTheKeysAndWithoutOneTheyStayWithTheGame) {
    Menu m;
    m.Key(Key::Down);
    ASSERT_EQ(m.Focused(), m.play);
    EXPECT_TRUE(m.w.input().keysOverUI);

    // A popup opens over the menu: its buttons only, the ring going straight to them.
    auto* popup = m.w.CreateObject("Popup");
    Button* close = m.Add("Close", {0, -2}, popup);
    Button* ok = m.Add("Ok", {0, -3}, popup);
    popup->AddComponent<FocusScope>();
    m.Tick();
    EXPECT_EQ(m.Focused(), close);
    m.Key(Key::Down);
    m.Key(Key::Down);
    EXPECT_EQ(m.Focused(), ok);
    m.Key(Key::Enter);
    m.Tick();
    EXPECT_EQ(m.clicks, std::vector<std::string>{"Ok"});

    // It closes: the menu has the keys again.
    popup->SetActive(false);
    m.Tick();
    EXPECT_EQ(m.Focused(), m.play);

    // A level in play has no scope: the keys are the game's and no ring shows.
    m.root->SetActive(false);
    m.Key(Key::Down);
    EXPECT_FALSE(m.w.input().keysOverUI);
    EXPECT_EQ(m.Focused(), nullptr);
    EXPECT_TRUE(m.w.input().keyUp(Key::Down) || m.w.input().keyDown(Key::Down));
}

TEST(Focus, TheRingGlidesToTheNextButtonEasedAndSitsOnItsEdge) {
    Menu m;
    m.Key(Key::Down);
    m.Key(Key::Down);
    // The ring is the focused button's child; it starts where it was (on Play, one unit up)
    // and comes down over a few ticks, fast first.
    auto* ring = m.w.Find("FocusRing");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->parent(), m.endless->gameObject());
    std::vector<float> heights{ring->localPosition().y};
    for (int i = 0; i < FocusRing::kGlideTicks; ++i) {
        m.Tick();
        heights.push_back(ring->localPosition().y);
    }
    EXPECT_GT(heights.front(), 0.5f);
    EXPECT_FLOAT_EQ(heights.back(), 0.f);
    for (size_t i = 1; i < heights.size(); ++i) EXPECT_LE(heights[i], heights[i - 1]);
    // heights[k] is the place after k + 1 ticks of the glide; it arrives on the last one.
    EXPECT_GT(heights[0] - heights[1], heights[6] - heights[7]) << "eased: slower as it arrives";
    // The top edge stretches across the button and its margin, above the button's top.
    const SceneObject* top = ring->GetChild(4);
    const auto* edge = top->GetComponent<SpriteRenderer>();
    const float corner = Sprites::Size(edge->sprite).x;
    EXPECT_NEAR(edge->size.x, 1.6f + 2 * FocusRing::kMargin - 2 * corner, 1e-4);
    EXPECT_NEAR(top->localPosition().y, 0.3f + FocusRing::kMargin - corner / 2, 1e-4);
}
