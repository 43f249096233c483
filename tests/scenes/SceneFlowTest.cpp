// The way between scenes: the title card, the title screen and a level.
#include <gtest/gtest.h>

#include "data/GlobalData.h"
#include "engine/Log.h"
#include "engine/World.h"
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
