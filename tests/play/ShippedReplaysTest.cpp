// Every shipped level's stored winning replay (assets/levels/replays, made by lantern-certify),
// played back through the replay command: a rule change that makes any level unwinnable the
// way it was won, or worth fewer stars, fails here. One test per level, so CTest runs them
// side by side.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands/StoredReplay.h"
#include "data/GlobalData.h"
#include "engine/Log.h"
#include "tests/play/PlayFixture.h"

class ShippedReplays : public PlayTest, public ::testing::WithParamInterface<int> {};

TEST_P(ShippedReplays, WinWithTheStoredStars) {
    const int level = GetParam();
    const std::string path = StoredReplay::PathFor(LR_SOURCE_DIR "/assets", level);
    std::ifstream in(path);
    ASSERT_TRUE(in) << path;
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto replay = StoredReplay::Parse(text.str(), error);
    ASSERT_TRUE(replay) << path << ": " << error;
    ASSERT_EQ(replay->level, level) << path;

    engine::Log::SetQuiet(true);
    std::ostringstream out, err;
    ASSERT_EQ(RunReplay(replay->Options(), out, err), 0) << err.str();
    engine::Log::SetQuiet(false);
    const auto report = nlohmann::json::parse(out.str());
    EXPECT_EQ(report["result"], "win") << path << ": " << out.str();
    EXPECT_GE(report["stars"].get<int>(), replay->stars) << path << ": " << out.str();
    EXPECT_EQ(report["score"].get<int>(), replay->score) << path << ": " << out.str();
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, ShippedReplays,
                         ::testing::Range(1, GlobalData::LEVEL_COUNT + 1));
