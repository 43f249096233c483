// The game's answers to a desktop: a level in play pauses when the window loses focus (and
// nothing else changes when it was already paused or behind a popup), the menus go by keys from
// the title screen into a level and through its pause menu, and M flips the sound switch.
#include <gtest/gtest.h>

#include "audio/AudioClipManager.h"
#include "audio/CustomToggle.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameplayController.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "tests/scenes/SceneFixture.h"

namespace {

using engine::InputEvent;
using engine::InputEventType;
using engine::Key;

class DesktopHabitsTest : public SceneTest {
  protected:
    void TearDown() override {
        GameplayController::LevelOverride = nullptr;
        SceneTest::TearDown();
    }
    // One kid in a blue group straight above the launcher: a shot straight up wins.
    void UseFixtureLevel() {
        level = LevelFromRows({"rrrrrbBbrrrr"}, 10, 0, 1);
        GameplayController::LevelOverride = &level;
        // It plays in level 1's place, whose tutorials would hold the keys meant for the level.
        TutorialController::tutorialsOff = true;
    }
    GameSceneController* StartLevel() {
        UseFixtureLevel();
        GlobalData::SetCurrentLevel(1);
        Open("GameScene");
        TickUntil([] { return Playing(); }, 4000);
        return GameSceneController::instance;
    }
    static bool Playing() {
        auto* gc = GameplayController::Instance;
        return gc && gc->gameStarted && !gc->gamePaused && gc->_loadedBubble &&
               !gc->_loadedBubble->isMoving;
    }
    void Key(engine::Key k) { Tick({{InputEvent::KeyDown(k), InputEvent::KeyUp(k)}}); }
    void Focus(bool gained) {
        Tick({{{gained ? InputEventType::FocusGained : InputEventType::FocusLost, {}}}});
    }
    MapData level;
};

}  // namespace

TEST_F(DesktopHabitsTest, LosingFocusPausesALevelInPlayAndThePauseMenuIsUpOnReturn) {
    GameSceneController* scene = StartLevel();
    ASSERT_NE(scene, nullptr);
    // In play up to the tick the focus goes, paused on that very tick.
    ASSERT_TRUE(Playing());
    EXPECT_FALSE(scene->PauseMenu->activeSelf());
    Focus(false);
    EXPECT_TRUE(GameplayController::Instance->gamePaused);
    Ticks(120);
    Focus(true);
    Ticks(30);
    EXPECT_TRUE(GameplayController::Instance->gamePaused);
    EXPECT_TRUE(scene->PauseMenu->activeSelf());
}

TEST_F(DesktopHabitsTest, LosingFocusLeavesAPausedLevelAndAnEndedOneAsTheyAre) {
    GameSceneController* scene = StartLevel();
    ASSERT_NE(scene, nullptr);
    Back();
    Ticks(30);
    ASSERT_TRUE(scene->PauseMenu->activeSelf());
    Focus(false);
    Ticks(40);
    EXPECT_TRUE(GameplayController::Instance->gamePaused) << "not toggled shut";
    EXPECT_TRUE(scene->PauseMenu->activeSelf());

    // Resume, win with a shot straight up, and lose focus over the win menu.
    Back();
    ASSERT_TRUE(TickUntil([] { return Playing(); }, 120));
    Key(Key::Up);
    ASSERT_TRUE(TickUntil([&] { return scene->WinMenu->activeSelf(); }, 4000));
    Focus(false);
    Ticks(40);
    EXPECT_FALSE(scene->PauseMenu->activeSelf());
    EXPECT_TRUE(scene->WinMenu->activeSelf());
}

TEST_F(DesktopHabitsTest, KeysAloneGoFromTheTitleScreenIntoALevelAndThroughItsPauseMenu) {
    UseFixtureLevel();
    Open("HomeScene");
    Tick();
    Key(Key::Down);
    EXPECT_EQ(world.FocusedButton(), world.Find("PlayButton")->GetComponent<engine::Button>());
    Key(Key::Enter);
    ASSERT_TRUE(TickUntil([&] { return world.activeSceneName() == "GameScene"; }, 20));
    ASSERT_TRUE(TickUntil([] { return Playing(); }, 4000));
    GameSceneController* scene = GameSceneController::instance;
    EXPECT_EQ(world.FocusedButton(), nullptr) << "a level in play has no ring";

    // The back key opens the pause menu with the ring on Resume, still in key mode.
    Back();
    Ticks(2);
    EXPECT_EQ(world.FocusedButton(), scene->ResumeButton);
    Key(Key::Down);
    EXPECT_EQ(world.FocusedButton()->gameObject()->name(), "Restart");
    Key(Key::Up);
    Key(Key::Enter);
    Ticks(40);
    EXPECT_FALSE(GameplayController::Instance->gamePaused) << "Resume pressed by Enter";
}

TEST_F(DesktopHabitsTest, MFlipsTheStoredSoundSwitchAndTheSettingsShowIt) {
    Open("HomeScene");
    Tick();
    Key(Key::M);
    EXPECT_FALSE(AudioClipManager::isSound);
    Utilities::PlayerPrefs::Unload();
    EXPECT_FALSE(Utilities::PlayerPrefs::GetBool(Keys::Name(Keys::AUDIO_ENABLE), true))
        << "stored and flushed";
    HomeScene::home->ShowOptionMenu();
    Tick();
    EXPECT_FALSE(HomeScene::home->options.sound->isOn);
    Key(Key::M);
    EXPECT_TRUE(AudioClipManager::isSound);
    EXPECT_TRUE(HomeScene::home->options.sound->isOn);
}
