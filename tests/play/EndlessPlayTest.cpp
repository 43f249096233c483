// Endless mode through the real scenes: the home scene's endless button, the endless board
// behind the controller, the bot's game ending in the endless result, the best endless score
// kept, and the headless replay's report.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands/PlayCommands.h"
#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "board/BubbleBoardEndless.h"
#include "engine/Render.h"
#include "persistence/Keys.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "play/Scoring.h"
#include "scenes/EndlessScene.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/SceneRegistry.h"
#include "tests/play/PlayFixture.h"

class EndlessPlayTest : public PlayTest {
  protected:
    // The game mode is a global that outlives the session, so it is set back here; otherwise later
    // tests in the same process would start in endless mode.
    void TearDown() override {
        GlobalData::gameMode = GlobalData::PUZZLE_MODE;
        PlayTest::TearDown();
    }
};

TEST_F(EndlessPlayTest, TheEndlessButtonOpensTheGameSceneOnTheEndlessBoard) {
    engine::World w;
    RegisterGameScenes(w);
    w.LoadScene("HomeScene");
    for (int i = 0; i < 2; ++i) w.Tick({});
    // Any level other than 1 would do: it shows that starting endless mode resets the current
    // level. The best score must also be stored before the game scene loads, as its label is
    // filled from it.
    GlobalData::SetCurrentLevel(7);
    Utilities::PlayerPrefs::SetInt(Keys::Name(Keys::ENDLESS_HIGH_SCORE), 4200);
    HomeScene::home->StartEndlessMode();
    // The scene change is not immediate, so a few ticks pass before the new scene and its
    // controller are looked up.
    for (int i = 0; i < 3; ++i) w.Tick({});
    ASSERT_EQ(w.activeSceneName(), "GameScene");
    EXPECT_EQ(GlobalData::gameMode, GlobalData::ENDLESS_MODE);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 1);
    auto* gc = GameplayController::Instance;
    ASSERT_NE(gc, nullptr);
    EXPECT_NE(dynamic_cast<BubbleBoardEndless*>(gc->_bubbleBoard), nullptr);
    ASSERT_NE(gc->txtBestScore, nullptr);
    EXPECT_EQ(gc->txtBestScore->text, "Best 4,200");
    EXPECT_FALSE(gc->CFP->activeInHierarchy()) << "no kids to count";
    EXPECT_EQ(gc->txtLevelLabels.front()->text, "Stage 1");
}

TEST_F(EndlessPlayTest, TheBotsGameEndsInTheEndlessResultAndKeepsTheBestScore) {
    // A stored best of 1 is low enough for any real game to beat, so the value found afterwards
    // must have been written by this game.
    Utilities::PlayerPrefs::SetInt(Keys::Name(Keys::ENDLESS_HIGH_SCORE), 1);
    PlaySession session(PlaySession::Endless{}, 3);
    ASSERT_TRUE(Autoplay::PlayLevel(session, 60000));
    // An endless game can end as a loss and still show its own popup: the ordinary lose menu has
    // to stay hidden.
    EXPECT_EQ(session.Result(), "lose");
    const int score = session.manager()->CurrentScore;
    EXPECT_GT(score, 1);
    EXPECT_EQ(Utilities::PlayerPrefs::GetInt(Keys::Name(Keys::ENDLESS_HIGH_SCORE), 0), score);
    auto* popup = GameSceneController::instance->EndlessResult;
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    EXPECT_EQ(popup->txtBest->text, Scoring::FormatThousands(score));
    EXPECT_FALSE(GameSceneController::instance->LoseMenu->activeSelf());
    // The board made rows as it sank, and the stages widened its colours with the score.
    auto* board = session.endlessBoard();
    EXPECT_GT(board->_currentRowCount, board->initBubbleRow);
    // The board starts with four colours and gains one for each full stage of score, up to nine.
    // Integer division drops the unfinished stage: two and a half stages give 4 + 2 = 6, and five
    // or more give 9.
    EXPECT_EQ(board->bubbleTypes, std::min(4 + score / GameplayController::ENDLESS_STAGE_SCORE, 9));
}

TEST_F(EndlessPlayTest, AnEndlessReplayReportsResultScoreFramesAndRows) {
    ReplayOptions o;
    o.endless = true;
    o.shots = {90, 60, 120};
    o.seed = 5;
    std::ostringstream out, err;
    ASSERT_EQ(RunReplay(o, out, err), 0) << err.str();
    const auto j = nlohmann::json::parse(out.str());
    // Pins the number of fields, so anything added to the endless report has to be added here
    // knowingly.
    EXPECT_EQ(j.size(), 4u) << out.str();
    EXPECT_EQ(j["result"], "playing");
    EXPECT_GE(j["rows"].get<int>(), 10);
    EXPECT_GT(j["frames"].get<int>(), 0);
    // The same shots and seed give the same game.
    std::ostringstream again;
    // The seed makes the run repeatable, and comparing the whole text covers the score and the
    // frame count as well as the result.
    RunReplay(o, again, err);
    EXPECT_EQ(again.str(), out.str());
}
