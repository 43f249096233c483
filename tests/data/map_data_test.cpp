/*
 * These tests cover the path from level text to the fields of MapData, and the catalogue that
 * GlobalData builds from many level files. Most cases take a small valid fixture, change one thing
 * in it and load the result from memory; the logging and catalogue tests write real files under a
 * temporary assets folder instead. The assets path and the GlobalData members are shared by the
 * whole process, so tests that touch them put them back at the end.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <set>

#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/data/TempFolder.h"

using nlohmann::json;

namespace {

const std::string kFixtures = LR_TEST_FIXTURES;

json SmallLevel() {
    return json::parse(ReadFile(kFixtures + "/data/levels/small_level.json"));
}

// Loads the small fixture level after `change`; the error text when it fails.
std::string LoadChanged(const std::function<void(json&)>& change, MapData* out = nullptr) {
    // The change receives the root of the document, so a case can replace or rename "Level"
    // itself. An empty result means success, which is why callers compare it with "" before they
    // trust `out`; `out` is filled even when the load failed.
    json level = SmallLevel();
    change(level);
    MapData map;
    std::string error;
    const bool ok = map.LoadFromText(level.dump(), &error);
    if (out) *out = map;
    return ok ? "" : error;
}

// Redirects the process-wide assets path to a temporary folder for the lifetime of the object.
class AssetsFolder {
  public:
    // The old path is saved in the initialiser list, before the body overwrites it.
    AssetsFolder() : _previous(engine::Application::AssetsPath()) {
        engine::Application::SetAssetsPath(_folder.Path());
    }
    // The body runs before the members are destroyed, so the path is switched back while `_folder`
    // still exists.
    ~AssetsFolder() { engine::Application::SetAssetsPath(_previous); }
    void WriteLevel(int level, const std::string& text) {
        // The resource name has no extension, so it is added here to make the file name.
        _folder.Write(MapData::LevelResourceName(level) + ".json", text);
    }
    const TempFolder& Folder() const { return _folder; }

  private:
    TempFolder _folder;
    std::string _previous;
};

}  // namespace

// The table includes both ends of a group. Level 20 gives group (20 - 1) / 10 + 1 = 2 and place
// (20 - 1) % 10 + 1 = 10; without the two subtractions it would land in group 3 at place 1.
TEST(MapData, LevelPathSchemeGroupsLevelsByTen) {
    const std::pair<int, const char*> cases[] = {
        {1, "levels/json/Level_1_1"},  {10, "levels/json/Level_1_10"},
        {11, "levels/json/Level_2_1"}, {20, "levels/json/Level_2_10"},
        {21, "levels/json/Level_3_1"}, {300, "levels/json/Level_30_10"},
    };
    for (const auto& [level, name] : cases) EXPECT_EQ(MapData::LevelResourceName(level), name);
}

TEST(MapData, LoadsEveryFieldOfASmallLevel) {
    MapData map;
    std::string error;
    ASSERT_TRUE(map.LoadFromText(ReadFile(kFixtures + "/data/levels/small_level.json"), &error))
        << error;
    EXPECT_TRUE(map.isStartWithLeft);
    EXPECT_EQ(map.targets, (std::array<int, 3>{100, 200, 400}));
    EXPECT_EQ(map.moves, 12);
    EXPECT_EQ(map.mapSizeY, 9);  // the highest row, not the number of rows (2 to 9)
    // Bubbles 0, 2 and 3 in the list below have sub type 51, although their kinds are 0, 19 and 2.
    EXPECT_EQ(map.target, 3);    // kid holders of any colour and kind
    EXPECT_FLOAT_EQ(map.bombFill, 0.25f);
    EXPECT_FLOAT_EQ(map.horzFill, 0.0f);
    EXPECT_FLOAT_EQ(map.snakeFill, 0.5f);
    EXPECT_FLOAT_EQ(map.fireFill, 1.0f);
    EXPECT_EQ(map.forcedFirstBubble, 4);
    EXPECT_EQ(map.forcedSecondBubble, 69);
    EXPECT_EQ(map.gift, "51|2|1,5|-1|1:14|0|0:6|-1|1:7|-1|1");
    // The five numbers are column, row, kind, sub type and data value. Code elsewhere reads them
    // by position, so their order matters as much as their values.
    const std::vector<std::array<int, 5>> bubbles = {
        {0, 9, 0, 51, -1}, {1, 9, 27, -1, -1}, {2, 8, 19, 51, 28}, {11, 2, 2, 51, -1}};
    EXPECT_EQ(map.bubbleData, bubbles);
    // Cannon 1's red part is "00": only the exact text "0" switches a colour off.
    const std::vector<std::vector<int>> canon = {{3, 2, 0}, {3, 2, 1}, {3, 2},
                                                 {3, 2},    {3, 2},    {3, 2, 70}};
    EXPECT_EQ(map.canon, canon);
    // The outer index is the set number that random identifiers refer to, and the inner lists hold
    // the colours switched on in that set.
    EXPECT_EQ(map.randomlist, (std::vector<std::vector<int>>{{0, 1}, {2, 3}}));
    EXPECT_TRUE(map.listY.empty());
}

// A value outside the accepted ones does not fail the load: a colour from 0 to 3 takes its place.
// In the table -1 marks such values, so "5" and the literal "-1" are both expected to be replaced.
TEST(MapData, ForcedShotsKeepColoursZeroToFourAndTheSecondSet) {
    // A fixed seed makes the replacement colours the same on each run.
    engine::Random::InitState(9);
    const std::pair<const char*, int> cases[] = {
        {"0", 0},  {"4", 4},   {"69", 69}, {"70", 70}, {"+3", 3},
        {"5", -1}, {"-1", -1}, {"68", -1}, {"71", -1}, {"26", -1},
    };
    for (const auto& [text, expected] : cases) {
        for (const char* member : {"@forcedFirstBubble", "@forcedSecondBubble"}) {
            MapData map;
            ASSERT_EQ(LoadChanged([&](json& l) { l["Level"][member] = text; }, &map), "");
            // Character 7 is the first letter after "@forced", F or S, and tells which field
            // belongs to the member.
            const int got = member[7] == 'F' ? map.forcedFirstBubble : map.forcedSecondBubble;
            if (expected >= 0) {
                EXPECT_EQ(got, expected) << member << " " << text;
            } else {
                // The replacement is random, so its range is checked and not one exact value.
                EXPECT_GE(got, 0) << member << " " << text;
                EXPECT_LE(got, 3) << member << " " << text;
            }
        }
    }
}

TEST(MapData, RandomSetsAreCountedByThePinkString) {
    MapData map;
    // Gives the other five colours five parts each, while the pink string decides how many sets
    // are made.
    auto five = [](json& l) {
        for (const char* m : {"@randomRedChance", "@randomBlueChance", "@randomGreenChance",
                              "@randomYellowChance", "@randomPurpleChance"})
            l["Level"][m] = "1,0,1,0,1";
    };
    ASSERT_EQ(LoadChanged(
                  [&](json& l) {
                      five(l);
                      // Three pink parts make three sets, and parts 3 and 4 of the other strings
                      // are ignored. Set 0 has the five colours without pink, set 1 has nothing
                      // switched on, and set 2 gains pink's 70 because "7" is not "0".
                      l["Level"]["@randomPinkChance"] = "0,0,7";
                      // The fixture's data value 28 draws from set 1, which is empty here, so the
                      // load would be refused for that reason if it stayed.
                      l["Level"]["Bubble"][2]["@dataValue"] = "-1";
                  },
                  &map),
              "");
    EXPECT_EQ(map.randomlist,
              (std::vector<std::vector<int>>{{0, 1, 2, 3, 69}, {}, {0, 1, 2, 3, 69, 70}}));

    // Another string shorter than the pink one is malformed.
    EXPECT_NE(LoadChanged([&](json& l) {
                  five(l);
                  // Pink now asks for six sets, but the other strings have five parts, so set 5
                  // would have no value to read.
                  l["Level"]["@randomPinkChance"] = "0,0,0,0,0,0";
              }).find("@randomBlueChance: expected at least 6"),
              std::string::npos);
}

// Each fault is reported with the member and what was expected, and nothing is loaded.
TEST(MapData, MalformedLevelsAreRejectedNamingTheMember) {
    // The fragments must all occur in the one error text, so a case can check the member path, the
    // expectation and the value found separately.
    struct Case {
        std::function<void(json&)> change;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {[](json& l) { l["Level"]["@star1"] = 100; },
         {"member Level.@star1", "expected a JSON string holding a decimal integer",
          "found the number 100"}},
        {[](json& l) { l["Level"]["Bubble"][1]["@grid_x"] = 3; },
         {"member Level.Bubble[1].@grid_x", "found the number 3"}},
        {[](json& l) { l["Level"].erase("@remainingBubble"); },
         {"member Level.@remainingBubble", "missing"}},
        {[](json& l) { l["Level"]["@star2"] = "2x"; }, {"Level.@star2", "found the text \"2x\""}},
        {[](json& l) { l["Level"]["@star3"] = "99999999999"; }, {"Level.@star3"}},
        {[](json& l) { l["Level"]["@bombFill"] = "0,25"; },
         {"Level.@bombFill", "decimal number with a point"}},
        {[](json& l) { l["Level"]["@fireFill"] = "nan"; }, {"Level.@fireFill"}},
        {[](json& l) { l["Level"]["@giftBubbleDatabase"] = json::array(); },
         {"Level.@giftBubbleDatabase", "expected a JSON string", "found an array"}},
        {[](json& l) { l["Level"]["@cannonFreq"] = "1,2,3,4,5"; },
         {"Level.@cannonFreq", "six comma-separated parts", "found 5"}},
        {[](json& l) { l["Level"]["@cannonRange"] = "1,2,x,4,5,6"; },
         {"Level.@cannonRange part 2", "decimal integer"}},
        {[](json& l) { l["Level"]["Bubble"] = json::object(); }, {"Level.Bubble", "an array"}},
        {[](json& l) { l["Level"]["Bubble"][0] = "0"; }, {"Level.Bubble[0]", "a bubble object"}},
        {[](json& l) { l["Level"]["Bubble"][3]["@grid_x"] = "12"; },
         {"Level.Bubble[3].@grid_x", "a column from 0 to 11"}},
        {[](json& l) { l["Level"]["Bubble"][3]["@grid_y"] = "-1"; }, {"Level.Bubble[3].@grid_y"}},
        {[](json& l) { l["Level"].erase("Bubble"); }, {"Level.Bubble", "missing"}},
        {[](json& l) {
             // Member names are case-sensitive: a lower-case "level" with good content still
             // counts as a missing "Level".
             l = json{{"level", l["Level"]}};
         },
         {"member (root).Level", "missing"}},
        {[](json& l) { l = json::array(); }, {"(root)", "an object"}},
        // A random identifier needs a set with at least one colour.
        {[](json& l) { l["Level"]["Bubble"][1]["@typeID"] = "50"; },
         {"Level.Bubble[1].@typeID", "random identifier 50", "set 2", "has 2 sets"}},
        {[](json& l) {
             // The fixture's set 1 holds two colours. With both of these strings at zero it
             // becomes empty, and bubble 2, whose data value 28 draws from it, has no colour to
             // take.
             l["Level"]["@randomYellowChance"] = "0,0";
             l["Level"]["@randomGreenChance"] = "0,0";
         },
         {"Level.Bubble[2].@dataValue", "random identifier 28", "non-empty"}},
    };
    for (const auto& c : cases) {
        const std::string error = LoadChanged(c.change);
        // An empty error means the malformed level was loaded; the first fragment then tells which
        // case it was.
        ASSERT_FALSE(error.empty()) << c.fragments[0];
        for (const auto& fragment : c.fragments)
            EXPECT_NE(error.find(fragment), std::string::npos)
                << error << "\n  lacks: " << fragment;
    }
    MapData map;
    std::string error;
    // Numbers too large for any type are still numbers where a string belongs.
    const std::pair<const char*, const char*> texts[] = {
        {"{\"Level\": ", "not valid JSON: unexpected end of the text, expected a value at line 1"},
        {"{\"Level\": {\"Bubble\": [], \"@star1\": 1e999}}", "found the number 1e999"},
        {"{\"Level\": {\"@star1\": \"1\\x\"}}", "not valid JSON: unknown escape"},
        {"{\"Level\": {\"@star1\": \"\xff\"}}", "not valid JSON: invalid UTF-8"},
    };
    // These texts are passed raw because a json object could not hold them: broken syntax, an
    // invalid byte, and a number beyond the range of a double. The last is reported as it was
    // written.
    for (const auto& [text, fragment] : texts) {
        EXPECT_FALSE(map.LoadFromText(text, &error));
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
    // The same map went through each failed load, so a supply still at 0 shows that none of them
    // left data behind.
    EXPECT_EQ(map.moves, 0);
}

TEST(MapData, EndlessDataStartsUnshiftedWithoutCeilingRow) {
    MapData map;
    // The fixture starts on the left and has 9 as its highest row, so the values checked below
    // differ from the loaded ones and prove that the call resets them.
    ASSERT_TRUE(map.LoadFromText(SmallLevel().dump()));
    map.LoadEndlessMapData();
    EXPECT_FALSE(map.isStartWithLeft);
    EXPECT_EQ(map.mapSizeY, 0);
}

TEST(MapData, LoadDataLogsOneLineNamingTheFile) {
    AssetsFolder assets;
    json bad = SmallLevel();
    bad["Level"]["@moves"] = "1";
    // The supply is a number where a string belongs. The extra "@moves" member brings no line of
    // its own, since one message is expected.
    bad["Level"]["@remainingBubble"] = 12;
    assets.WriteLevel(12, bad.dump());

    // Level 12 has a malformed file and level 13 has none. Both must fail with one error line that
    // names the resource.
    for (int level : {12, 13}) {
        // A capture made inside the loop starts empty, so the count of one applies to this level
        // alone.
        engine::LogCapture log;
        MapData map;
        EXPECT_FALSE(map.LoadData(level));
        ASSERT_EQ(log.Messages().size(), 1u);
        const auto& line = log.Messages()[0];
        EXPECT_EQ(line.level, engine::LogLevel::Error);
        EXPECT_NE(line.text.find(MapData::LevelResourceName(level)), std::string::npos)
            << line.text;
        if (level == 12) {
            EXPECT_NE(line.text.find("Level.@remainingBubble"), std::string::npos) << line.text;
        }
    }
}

// One bad or missing file leaves out only its level; the catalogue loads once per run.
TEST(GlobalData, CatalogueLeavesOutOnlyTheBadLevels) {
    // The catalogue is static and may hold data from an earlier test; LoadLevelData would then
    // skip the reading.
    GlobalData::Clear();
    AssetsFolder assets;
    // Level 7 gets no file, and level 150 is written below with a number where its kind should be
    // a string.
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level)
        if (level != 7 && level != 150) assets.WriteLevel(level, SmallLevel().dump());
    json bad = SmallLevel();
    bad["Level"]["Bubble"][0]["@typeID"] = 0;
    assets.WriteLevel(150, bad.dump());

    engine::LogCapture log;
    GlobalData::LoadLevelData();
    EXPECT_TRUE(GlobalData::DataLoaded);
    // Of the 300 levels, one is missing and one malformed, which leaves 298. A lookup of either
    // must give null, not a neighbouring level.
    EXPECT_EQ(GlobalData::PreloadedMapData.size(), 298u);
    EXPECT_EQ(GlobalData::FindLevel(7), nullptr);
    EXPECT_EQ(GlobalData::FindLevel(150), nullptr);
    ASSERT_NE(GlobalData::FindLevel(300), nullptr);
    EXPECT_EQ(GlobalData::FindLevel(300)->moves, 12);
    // The missing file is not counted as an error; it appears in the summary line instead.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u) << "the malformed level";
    EXPECT_TRUE(log.Contains("Level catalogue: 298 levels; no level file for levels 7"))
        << "the missing level, in one line";

    // Level 7 now has a good file, but the second call must not read the folder again. The level
    // stays absent and the error count stays at 1, where another reading would have reported level
    // 150 twice.
    assets.WriteLevel(7, SmallLevel().dump());
    GlobalData::LoadLevelData();
    EXPECT_EQ(GlobalData::FindLevel(7), nullptr);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    GlobalData::Clear();
}

TEST(GlobalData, CurrentLevelAndModeStartAtLevel50InPuzzleMode) {
    GlobalData::Clear();
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 50);
    EXPECT_EQ(GlobalData::gameMode, GlobalData::PUZZLE_MODE);
    // The current level is static too, so the Clear that follows keeps 21 from leaking into later
    // tests.
    GlobalData::SetCurrentLevel(21);
    EXPECT_EQ(GlobalData::GetCurrentLevel(), 21);
    GlobalData::Clear();
}
