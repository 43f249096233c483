// The way between scenes: the title card, the title screen and a level.
#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/play/PlayFixture.h"

class SceneFlowTest : public PlayTest {};

TEST_F(SceneFlowTest, TitleCardMovesToTheTitleScreenAfterFourSeconds) {
    engine::World w;
    RegisterGameScenes(w);
    w.LoadScene(kStartSceneName);
    w.Tick({});  // the start scene is built at the end of this tick and starts on the next
    for (int i = 0; i < 240; ++i) w.Tick({});
    EXPECT_EQ(w.activeSceneName(), kStartSceneName) << "four seconds are 240 ticks after its start";
    w.Tick({});
    EXPECT_EQ(w.activeSceneName(), "HomeScene");
}

TEST_F(SceneFlowTest, ALevelThatCannotBePlayedReturnsToTheTitleScreen) {
    engine::World w;
    RegisterGameScenes(w);
    GlobalData::SetCurrentLevel(299);  // no file among the first levels
    engine::LogCapture log;
    w.LoadScene("GameScene");
    for (int i = 0; i < 5; ++i) w.Tick({});
    EXPECT_EQ(w.activeSceneName(), "HomeScene");
    EXPECT_TRUE(log.Contains("Level 299 cannot be played"));
}

TEST_F(SceneFlowTest, TheHomeSceneLoadsTheCatalogueOnceAndPlaySkipsLevelsWithoutAFile) {
    GlobalData::Clear();
    engine::World w;
    RegisterGameScenes(w);
    w.LoadScene("HomeScene");
    for (int i = 0; i < 2; ++i) w.Tick({});
    ASSERT_TRUE(GlobalData::DataLoaded);
    ASSERT_NE(GlobalData::FindLevel(10), nullptr);
    EXPECT_EQ(GlobalData::FindLevel(11), nullptr);

    // A second visit finds the catalogue loaded and reads nothing again.
    GlobalData::PreloadedMapData[1].moves = 999;
    w.LoadScene("HomeScene");
    for (int i = 0; i < 2; ++i) w.Tick({});
    EXPECT_EQ(GlobalData::FindLevel(1)->moves, 999);

    // Level 11 is unlocked but has no file yet: Play opens level 10, whose "Next" says so.
    for (int level = 2; level <= 11; ++level)
        Utilities::PlayerPrefs::SetBool(Keys::LevelUnlocked(level), true);
    HomeScene::home->PlayHome();
    for (int i = 0; i < 30; ++i) w.Tick({});
    ASSERT_EQ(w.activeSceneName(), "GameScene");
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 10);
    auto* scene = GameSceneController::instance;
    ASSERT_NE(scene, nullptr);
    scene->NextLevel();
    w.Tick({});
    EXPECT_EQ(GameSceneController::instance, scene) << "the scene stays";
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 10);
    EXPECT_TRUE(scene->NextLevelNotice->activeSelf());
    GlobalData::Clear();
}
