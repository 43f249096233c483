// The way between scenes: the title card, the home scene and its back key, the transition scene,
// the settings, and the game scene's pause menu and back key.
#include <gtest/gtest.h>

#include "audio/AudioClipManager.h"
#include "audio/CustomToggle.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "features/TutorialController.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameplayController.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
#include "scenes/LoadingSceneController.h"
#include "scenes/OptionMenu.h"
#include "scenes/SceneRegistry.h"
#include "tests/scenes/SceneFixture.h"

// Drives whole scenes tick by tick and checks which scene is active and what state each step
// leaves behind. SceneFlowTest starts from the title or home scene, while GameSceneControlTest
// first brings a level into play and then works its menus. A requested scene change takes effect
// within a tick, so tests tick before they read the active scene or touch its controller. The
// level data, the current level and the game mode are statics shared by the scenes, and several
// tests set or restore them so that one case does not decide the next.
class SceneFlowTest : public SceneTest {};

TEST_F(SceneFlowTest, TitleCardMovesToTheTitleScreenAfterFourSeconds) {
    world.LoadScene(kStartSceneName);
    Tick();  // the start scene is built at the end of this tick and starts on the next
    // The first of these 240 ticks is the one the scene starts on, so only 239 have passed since
    // then. The single tick further down is the 240th, at 60 ticks a second.
    Ticks(240);
    EXPECT_EQ(world.activeSceneName(), kStartSceneName)
        << "four seconds are 240 ticks after its start";
    Tick();
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
}

TEST_F(SceneFlowTest, ALevelThatCannotBePlayedReturnsToTheTitleScreen) {
    GlobalData::SetCurrentLevel(301);  // past the last level: no such file
    // The capture has to exist before the scene opens, or a message logged while the level is
    // being set up would be missed.
    engine::LogCapture log;
    Open("GameScene");
    Ticks(4);
    EXPECT_EQ(world.activeSceneName(), "HomeScene");
    EXPECT_TRUE(log.Contains("Level 301 cannot be played"));
}

TEST_F(SceneFlowTest, TheHomeSceneLoadsTheLevelDataOnlyOnItsFirstVisit) {
    // Loaded level data outlives a scene, so it is dropped here to make this a first visit
    // whatever ran before.
    GlobalData::Clear();
    Open("HomeScene");
    Tick();
    ASSERT_TRUE(GlobalData::DataLoaded);
    EXPECT_FALSE(HomeScene::home->LoadDataFinished) << "a second passes before it counts as done";
    Ticks(60);
    EXPECT_TRUE(HomeScene::home->LoadDataFinished);

    // This changes only the copy in memory. Reading the level files again would replace the 999,
    // so finding it after the second visit proves that the load was skipped.
    GlobalData::PreloadedMapData[1].moves = 999;
    Open("HomeScene");
    Tick();
    EXPECT_TRUE(HomeScene::home->LoadDataFinished) << "found loaded at once";
    EXPECT_EQ(GlobalData::FindLevel(1)->moves, 999) << "nothing was read again";
    // Drops the altered level 1, so that later tests do not play it with 999 moves.
    GlobalData::Clear();
}

TEST_F(SceneFlowTest, PlayStartsLevelOneThroughTheTransitionSceneUntilLevelTwoIsUnlocked) {
    // firstScene is the scene that directly follows the home scene, finalScene the one where the
    // way ends. They are equal for the map, which is reached without a transition.
    struct Case {
        bool levelTwoUnlocked;
        const char* firstScene;
        const char* finalScene;
    };
    for (const Case& c :
         {Case{false, "TransitionScene", "GameScene"}, Case{true, "LevelSelect", "LevelSelect"}}) {
        SCOPED_TRACE(c.levelTwoUnlocked ? "level 2 unlocked" : "fresh installation");
        Utilities::PlayerPrefs::DeleteAll();
        if (c.levelTwoUnlocked) Utilities::PlayerPrefs::SetBool(Keys::LevelUnlocked(2), true);
        // Any level other than 1 would do: the check for level 1 below then shows that PlayHome
        // set it.
        GlobalData::SetCurrentLevel(7);
        Open("HomeScene");
        Tick();
        HomeScene::home->PlayHome();
        // Checking before each tick catches the first scene after home even if it stays for a few
        // ticks only. A fixed wait could run past TransitionScene.
        ASSERT_TRUE(TickUntil([&] { return world.activeSceneName() != "HomeScene"; }, 10));
        EXPECT_EQ(world.activeSceneName(), c.firstScene);
        ASSERT_TRUE(TickUntil([&] { return world.activeSceneName() == c.finalScene; }, 10));
        if (!c.levelTwoUnlocked) {
            EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
            EXPECT_EQ(GlobalData::gameMode, GlobalData::PUZZLE_MODE);
        }
    }
}

TEST_F(SceneFlowTest, TheHomeBackKeyQuitsClosesTheSettingsAndWaitsOutAPopupOnItsWay) {
    Open("HomeScene");
    Tick();
    HomeScene* home = HomeScene::home;
    home->ShowOptionMenu();
    ASSERT_EQ(home->state, Configurations::SETTING);
    Back();
    EXPECT_EQ(home->state, Configurations::DELAY) << "the settings popup is on its way out";
    // This press comes one tick after the first, while the popup is still closing. Quitting is
    // expected only once the state is back at NOTHING.
    Back();
    EXPECT_FALSE(engine::Application::QuitRequested()) << "a back key during DELAY does nothing";
    Ticks(34);
    EXPECT_FALSE(home->OptionMenu->activeSelf());
    EXPECT_EQ(home->state, Configurations::NOTHING);
    Back();
    EXPECT_TRUE(engine::Application::QuitRequested());
}

TEST_F(SceneFlowTest, EndlessStartsStraightAtLevelOne) {
    GlobalData::SetCurrentLevel(7);
    Open("HomeScene");
    Tick();

    TapWorld(HomeScene::home->EndlessBTN->gameObject()->position());
    // Read straight after the tick of the release, with no further tick, so a transition scene in
    // between would show up here.
    EXPECT_EQ(world.activeSceneName(), "GameScene") << "without the transition scene";
    EXPECT_EQ(GlobalData::gameMode, GlobalData::ENDLESS_MODE);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
    // The mode is static and would carry endless play into the tests that follow.
    GlobalData::gameMode = GlobalData::PUZZLE_MODE;
}

TEST_F(SceneFlowTest, TheSwitchesKeepTheirSettingsWithTheirDefaultsAndFlushes) {
    // Missing keys read as on (sound, music) and off (the comfort settings).
    EXPECT_TRUE(GameOptions::SoundOn());
    EXPECT_TRUE(GameOptions::MusicOn());
    EXPECT_FALSE(GameOptions::ColourSymbols());
    EXPECT_FALSE(GameOptions::ReducedMotion());

    Open("HomeScene");
    Tick();
    HomeScene::home->ShowOptionMenu();
    Tick();
    const OptionMenuLook& look = HomeScene::home->options;
    EXPECT_TRUE(look.sound->isOn);
    EXPECT_FALSE(look.motion->isOn);
    // Both switches leave their defaults: music goes from on to off, the symbols from off to on.
    look.music->Toggle();
    look.symbols->Toggle();
    EXPECT_FALSE(AudioClipManager::isMusic);

    // The save store reached the disk with the music switch; a fresh read agrees.
    Utilities::PlayerPrefs::Unload();
    // Each default passed here is the opposite of the expected answer, so a missing key fails the
    // check. That also shows the sound setting was stored, although its switch was not touched.
    EXPECT_FALSE(Utilities::PlayerPrefs::GetBool(Keys::Name(Keys::MUSIC_ENABLE), true));
    EXPECT_TRUE(Utilities::PlayerPrefs::GetBool(Keys::Name(Keys::AUDIO_ENABLE), false));
    engine::SettingsStore::Instance().Reload();
    EXPECT_TRUE(GameOptions::ColourSymbols());
    GameOptions::SetMusic(true);
}

// The game scene of level 1 until play has begun.
class GameSceneControlTest : public SceneTest {
  protected:
    // Sets the level before opening the scene that plays it, then waits for play to begin. The
    // limit of 4000 ticks, about 67 seconds of game time, keeps a level that does not start from
    // hanging the test.
    GameSceneController* StartLevel(int level = 1) {
        GlobalData::SetCurrentLevel(level);
        Open("GameScene");
        TickUntil(
            [] {
                // Instance is tested first because the wait may begin before the gameplay
                // controller exists.
                return GameplayController::Instance && GameplayController::Instance->gameStarted;
            },
            4000);
        return GameSceneController::instance;
    }
};

TEST_F(GameSceneControlTest, TheBackKeyOpensAndClosesThePauseMenuWhichHoldsPlay) {
    GameSceneController* scene = StartLevel();
    ASSERT_NE(scene, nullptr);
    Back();
    EXPECT_TRUE(scene->PauseMenu->activeSelf());
    EXPECT_TRUE(scene->PopupBackground->activeSelf());
    EXPECT_TRUE(GameplayController::Instance->gamePaused);
    EXPECT_FALSE(scene->PauseButton->interactable);
    EXPECT_EQ(GameplayController::Instance->skeAnim->speed, 0.f) << "the cat holds still";
    Back();
    // Closing has two stages: play must run again after 18 ticks, while the menu's object and the
    // pause button get 30 more to settle.
    Ticks(18);
    EXPECT_FALSE(GameplayController::Instance->gamePaused);
    EXPECT_EQ(GameplayController::Instance->skeAnim->speed, 1.f);
    Ticks(30);
    EXPECT_FALSE(scene->PauseMenu->activeSelf());
    EXPECT_TRUE(scene->PauseButton->interactable);

    // The pause button, then a press outside the panel, resumes.
    TapOverlay(scene->PauseButton->gameObject()->position());
    Ticks(18);
    ASSERT_TRUE(scene->PauseMenu->activeSelf());
    EXPECT_TRUE(scene->PopupBackground->activeSelf());
    // A hide left over from the earlier closing would take the backdrop away during this wait.
    Ticks(40);
    EXPECT_TRUE(scene->PopupBackground->activeSelf());
    // With y pointing up, this is the lower left corner of the 480 x 800 view, outside the panel.
    Press({20, 20});
    Release({20, 20});
    Ticks(18);
    EXPECT_FALSE(GameplayController::Instance->gamePaused);
}

TEST_F(GameSceneControlTest, TheBackKeyStepsBackFromTheSettingsToThePauseMenu) {
    GameSceneController* scene = StartLevel();
    Back();
    scene->OpenSetting();
    Ticks(31);
    ASSERT_TRUE(scene->OptionMenu->activeSelf());
    EXPECT_FALSE(scene->PauseMenu->activeSelf());
    Back();
    Ticks(31);
    EXPECT_FALSE(scene->OptionMenu->activeSelf());
    EXPECT_TRUE(scene->PauseMenu->activeSelf());
    // Swapping one panel for the other must not resume the level.
    EXPECT_TRUE(GameplayController::Instance->gamePaused);
}

TEST_F(GameSceneControlTest, ATutorialStepWaitingForATapKeepsThePauseMenuShut) {
    GameSceneController* scene = StartLevel();
    // Set by hand, which spares playing the tutorial up to a step that waits.
    TutorialController::instance->isWaitingClick = true;
    Back();
    Ticks(20);
    EXPECT_FALSE(scene->PauseMenu->activeSelf());
    EXPECT_FALSE(GameplayController::Instance->gamePaused);
}

TEST_F(GameSceneControlTest, TheBackKeyOnTheLoseMenuGoesToTheMapOrHomeByMode) {
    struct Case {
        GlobalData::GameMode mode;
        const char* scene;
    };
    for (const Case& c : {Case{GlobalData::PUZZLE_MODE, "LevelSelect"},
                          Case{GlobalData::ENDLESS_MODE, "HomeScene"}}) {
        SCOPED_TRACE(c.scene);
        GameSceneController* scene = StartLevel();
        // Changed only after the level has started, so the way out must follow the mode as it
        // stands when the menu is left.
        GlobalData::gameMode = c.mode;
        scene->ShowLoseMenu();
        Back();
        Tick();
        EXPECT_EQ(world.activeSceneName(), c.scene);
        GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    }
}

TEST_F(GameSceneControlTest, NextAfterTheLastLevelQueuesTheLastLevelsDialog) {
    // The data must be loaded before the copy below, since at(1) throws when level 1 is absent.
    GlobalData::LoadLevelData();
    GameSceneController* scene = StartLevel();
    GlobalData::SetCurrentLevel(300);
    // Level 300 borrows level 1's data. Next would lead to 301, and the queue must stay at 300.
    GlobalData::PreloadedMapData[300] = GlobalData::PreloadedMapData.at(1);
    scene->NextLevel();
    Tick();
    EXPECT_EQ(LevelSelectController::QueuedLevel, 300);
    EXPECT_TRUE(LevelSelectController::needShowPlayDialog);
    EXPECT_EQ(world.activeSceneName(), "LevelSelect");
    GlobalData::PreloadedMapData.erase(300);
}

TEST_F(GameSceneControlTest, RestartGoesThroughTheTransitionScene) {
    GameSceneController* scene = StartLevel();
    scene->RestartLevel();
    Tick();
    EXPECT_EQ(world.activeSceneName(), "TransitionScene");
    EXPECT_EQ(LoadingSceneController::NextSceneName, "GameScene");
    ASSERT_TRUE(TickUntil([&] { return world.activeSceneName() == "GameScene"; }, 10));
}

TEST_F(GameSceneControlTest, WithColourSymbolsOnEveryColouredBubbleCarriesItsSymbol) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "on" : "off");
        // Set before the level starts, so the bubbles are built with the setting already in force.
        GameOptions::SetColourSymbols(on);
        StartLevel();
        Tick();
        std::vector<engine::SpriteRenderer*> renderers;
        for (auto* root : world.RootObjects()) root->GetComponentsInChildren(renderers);
        int coloured = 0;
        for (auto* r : renderers) {
            const std::string& name = r->spriteName();
            // rfind with position 0 matches only at the start of the name, so this is a prefix
            // test. The three names listed share the prefix but are left out of the symbol check.
            if (name.rfind("bubble_", 0) != 0 || name == "bubble_shadow" ||
                name == "bubble_random" || name == "bubble_white")
                continue;
            ++coloured;
            auto* symbol = r->gameObject()->Find("Symbol");
            // With the setting off, a missing Symbol child and an inactive one are both accepted.
            ASSERT_EQ(symbol != nullptr && symbol->activeSelf(), on) << name;
            if (on) {
                // substr(7) cuts off the seven characters of "bubble_", so a name like "bubble_x"
                // calls for "symbol_x".
                EXPECT_EQ(symbol->GetComponent<engine::SpriteRenderer>()->spriteName(),
                          "symbol_" + name.substr(7));
            }
        }
        // Without this count the loop would pass even if no bubble had been found.
        EXPECT_GT(coloured, 20);
    }
}

TEST_F(GameSceneControlTest, ReducedMotionSkipsTheCameraPanAndShortensTheFades) {
    // Indexed by the bool of the loop: 0 holds the ticks with full motion, 1 those with reduced
    // motion.
    int64_t ticksToStart[2] = {0, 0};
    for (bool reduced : {false, true}) {
        GameOptions::SetReducedMotion(reduced);
        const int64_t before = world.tickCount();
        GameSceneController* scene = StartLevel(2);
        ticksToStart[reduced] = world.tickCount() - before;
        EXPECT_FLOAT_EQ(scene->FadeObject->GetComponent<engine::Animator>()->speed,
                        reduced ? GameOptions::REDUCED_FADE_SPEED : 1.f);
        EXPECT_FLOAT_EQ(engine::Camera::main()->gameObject()->position().y, 0.f)
            << "play begins with the board in place either way";
    }
    // Reduced motion must save more than 30 ticks, half a second: if it starts after 200 ticks,
    // the full start must take at least 231.
    EXPECT_LT(ticksToStart[1] + 30, ticksToStart[0]) << "no pan down a tall board";
}
