// Keyboard and pad aiming through the touch operations: a tap turns the aim one step, a held key
// at the rates KeyAim states, the guide shows the same dots as a drag to the same aim, a shoot
// key throws along it and a swap key swaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/session/PlaySession.h"
#include "engine/Render.h"
#include "features/Bubble.h"
#include "play/ArrowController.h"
#include "play/GameplayController.h"
#include "play/KeyAim.h"
#include "tests/play/PlayFixture.h"

namespace {

using engine::InputEvent;
using engine::Key;

// One kid in a blue group straight above the launcher; the forced shots are blue, then red.
const std::vector<std::string> kKidAbove = {"rrrrrbBbrrrr"};

class KeyAimTest : public PlayTest {
  protected:
    // A session whose level has begun and whose launcher is loaded.
    PlaySession& Ready() {
        session.reset();  // one world at a time
        session = std::make_unique<PlaySession>(1, 5, LevelFromRows(kKidAbove, 10, 0, 1));
        EXPECT_TRUE(session->WaitForStart());
        EXPECT_TRUE(session->RunUntil([&] { return session->ReadyForShot(); }, 600));
        return *session;
    }
    void Hold(Key k, int ticks) {
        session->Tick({{InputEvent::KeyDown(k)}});
        for (int i = 1; i < ticks; ++i) session->Tick();
    }
    void Release(Key k) { session->Tick({{InputEvent::KeyUp(k)}}); }
    float ArrowAngle() const {
        return session->controller()->_shootArrow->gameObject()->rotation();
    }
    // Which dots of the main arrow show, nearest first.
    std::vector<bool> Dots() const {
        std::vector<bool> shown;
        for (auto* dot : session->controller()->_shootArrow->ArrowParts)
            shown.push_back(dot->gameObject()->activeInHierarchy() && dot->enabled);
        return shown;
    }
    std::unique_ptr<PlaySession> session;
};

}  // namespace

TEST(KeyAimRate, ATapIsOneStepAndAHoldSpeedsUpToItsTopRate) {
    KeyAim aim;
    EXPECT_FLOAT_EQ(aim.Tick(1), KeyAim::STEP);
    float held = 0;
    for (int t = 1; t < KeyAim::DELAY_TICKS; ++t) held += aim.Tick(1);
    EXPECT_FLOAT_EQ(held, 0) << "a key let go within 0.2 s turned the aim one step";
    EXPECT_FLOAT_EQ(aim.Tick(1), KeyAim::START_RATE / 60);
    for (int t = 0; t < KeyAim::RAMP_TICKS; ++t) aim.Tick(1);
    EXPECT_FLOAT_EQ(aim.Tick(1), KeyAim::TOP_RATE / 60);
    EXPECT_FLOAT_EQ(aim.Tick(1), KeyAim::TOP_RATE / 60) << "steady at the top rate";
    EXPECT_FLOAT_EQ(aim.Tick(0), 0);
    EXPECT_FLOAT_EQ(aim.Tick(-1), -KeyAim::STEP) << "the other way starts again with one step";
}

TEST_F(KeyAimTest, ATapTurnsTheAimOneDegreeAndAHeldKeyTurnsItAtTheStatedRate) {
    Ready();
    Hold(Key::Left, 1);
    Release(Key::Left);
    EXPECT_FLOAT_EQ(ArrowAngle(), 91.f);
    EXPECT_TRUE(session->controller()->_displayingArrow) << "the guide shows while aiming";

    // Held for one second: one step, 0.2 s still, then 30 degrees a second rising evenly to
    // 120 over 0.8 s: 1 + 48 x 0.5 + 1.5 / 48 x (0 + ... + 47) = 60.25 degrees.
    Hold(Key::Right, 60);
    EXPECT_NEAR(ArrowAngle(), 91.f - 60.25f, 1e-3);
    for (int i = 0; i < 5; ++i) session->Tick();
    EXPECT_NEAR(ArrowAngle(), 91.f - 60.25f - 10.f, 1e-3) << "120 degrees a second held on";
    for (int i = 0; i < 30; ++i) session->Tick();
    EXPECT_FLOAT_EQ(ArrowAngle(), GameplayController::MIN_AIM_ANGLE) << "kept in the cone";
}

TEST_F(KeyAimTest, TheGuideShowsTheSameDotsAsADragToTheSameAim) {
    Ready();
    Hold(Key::Left, 40);
    Release(Key::Left);
    session->Tick();
    const float angle = session->controller()->KeyAimAngle();
    const std::vector<bool> byKeys = Dots();
    ASSERT_GT(std::count(byKeys.begin(), byKeys.end(), true), 3);

    // A second game of the same level, aimed by a finger held at that angle's aim point.
    PlaySession& s = Ready();
    const engine::Vector2 at = s.ToScreen(s.controller()->AimPointFor(angle));
    s.Tick({{{engine::InputEventType::PointerDown, at}}});
    s.Tick();
    EXPECT_FLOAT_EQ(ArrowAngle(), angle);
    EXPECT_EQ(Dots(), byKeys);
}

TEST_F(KeyAimTest, AShootKeyThrowsAlongTheAimAndASwapKeySwaps) {
    Ready();
    GameplayController* gc = session->controller();
    Bubble* loaded = gc->_loadedBubble;
    Bubble* waiting = gc->_waitingBubble;
    Hold(Key::Down, 1);
    Release(Key::Down);
    ASSERT_TRUE(session->RunUntil([&] { return session->ReadyForShot(); }, 120));
    EXPECT_EQ(gc->_loadedBubble, waiting);
    session->Tick({{InputEvent::KeyDown(Key::Tab), InputEvent::KeyUp(Key::Tab)}});
    ASSERT_TRUE(session->RunUntil([&] { return session->ReadyForShot(); }, 120));
    ASSERT_EQ(gc->_loadedBubble, loaded) << "swapped back";

    // Straight up, where the keys' aim starts: the blue shot frees the kid.
    session->Tick({{InputEvent::KeyDown(Key::Space), InputEvent::KeyUp(Key::Space)}});
    ASSERT_TRUE(session->RunUntil([&] { return gc->isShooting; }, 60));
    EXPECT_NEAR(loaded->velocity.x, 0.f, 1e-6);
    EXPECT_TRUE(session->RunUntil([&] { return session->Finished(); }, 4000));
    EXPECT_EQ(session->Result(), "win");
}
