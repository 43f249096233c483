/*
 * Runs the level dump command inside the test process and checks its exit code, its output and its
 * error text. The tests pass a fixture path, a level number or a bad argument to one helper, which
 * returns all three results together, then parse the output as JSON or search the errors for a
 * fragment. Level numbers are looked up under a process-wide assets path, so the tests that use
 * them first hold a guard object that points this path at the source tree.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "app/commands/LevelDump.h"
#include "engine/Application.h"
#include "tests/data/TempFolder.h"

namespace {

struct DumpResult {
    int code;
    std::string out;
    std::string err;
};

DumpResult Dump(const std::string& argument) {
    std::ostringstream out, err;
    int code = RunLevelDump(argument, out, err);
    return {code, out.str(), err.str()};
}

// Restores the old assets path in its destructor, so it is put back even when a failed ASSERT
// leaves the test early.
struct ShippedAssets {
    // The old path is read in the initialiser list, before the body overwrites it.
    ShippedAssets() : previous(engine::Application::AssetsPath()) {
        engine::Application::SetAssetsPath(std::string(LR_SOURCE_DIR) + "/assets");
    }
    ~ShippedAssets() { engine::Application::SetAssetsPath(previous); }
    std::string previous;
};

}  // namespace

TEST(LevelDump, PrintsTheParsedLevelAsOneJsonObject) {
    const auto result = Dump(std::string(LR_TEST_FIXTURES) + "/data/levels/small_level.json");
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    // The first newline has to be the last character: for "{}\n" it is found at 2 and the size is
    // 3.
    EXPECT_EQ(result.out.find('\n'), result.out.size() - 1);  // one line
    const auto level = nlohmann::json::parse(result.out);
    for (const char* key : {"targets", "moves", "mapSizeY", "bombFill", "horzFill", "snakeFill",
                            "fireFill", "forcedFirstBubble", "forcedSecondBubble", "target",
                            "bubbleData", "canon", "randomlist", "gift"})
        EXPECT_TRUE(level.contains(key)) << key;
    EXPECT_EQ(level["targets"], nlohmann::json::parse("[100, 200, 400]"));
    EXPECT_EQ(level["mapSizeY"], 9);
    EXPECT_EQ(level["bombFill"].dump(), "0.25");
    EXPECT_EQ(level["bubbleData"][2], nlohmann::json::parse("[2, 8, 19, 51, 28]"));
    EXPECT_EQ(level["canon"].size(), 6u);
    EXPECT_EQ(level["gift"], "51|2|1,5|-1|1:14|0|0:6|-1|1:7|-1|1");
}

TEST(LevelDump, ReadsALevelNumberFromTheAssetsFolder) {
    ShippedAssets assets;
    const auto result = Dump("10");
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_GT(nlohmann::json::parse(result.out)["target"].get<int>(), 0);
}

TEST(LevelDump, FailuresPrintOneErrorLineAndExitOne) {
    ShippedAssets assets;
    TempFolder folder;
    const std::string bad = folder.Write("bad.json", R"({"Level": {"@star1": 5, "Bubble": []}})");
    // Each pair holds an argument and a fragment its error line must contain. 301 is reported by
    // the level file it leads to, while 0 is refused as a number.
    const std::pair<std::string, std::string> cases[] = {
        {bad, "Level.@star1"},
        {folder / "absent.json", "cannot be read"},
        {"301", "levels/json/Level_31_1"},
        {"0", "expected a level number from 1"},
    };
    for (const auto& [argument, fragment] : cases) {
        const auto result = Dump(argument);
        EXPECT_EQ(result.code, 1) << argument;
        EXPECT_EQ(result.out, "") << argument;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find(fragment), std::string::npos) << result.err;
    }
}
