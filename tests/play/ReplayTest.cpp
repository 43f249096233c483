// Recorded shot lists on the first levels, replayed headless; the final JSON is checked whole
// (cells aside), so a change in any rule of the shot's road shows here.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/commands/PlayCommands.h"
#include "engine/Log.h"
#include "tests/play/PlayFixture.h"

class ReplayTest : public PlayTest {};

// With the tutorials on, the session answers each entry as a player would (a tap on the field,
// a swap and a swap back), so the same shots give the same game: only the frames the entries
// wait add up.
TEST_F(ReplayTest, RecordedShotListsGiveTheirRecordedResults) {
    // Every case is played twice, with and without tutorials, against one recorded result.
    // `swapBefore` counts shots from one: level 2 lists 2, 3 and 4 for its four shots.
    struct Case {
        int level;
        uint64_t seed;
        std::vector<double> shots;
        std::vector<int> swapBefore;
        const char* expected;
        int framesWithoutTutorials;
    };
    // The wins the autoplay bot stored for the first levels (assets/levels/replays).
    const Case cases[] = {
        {1,
         3,
         {77.25, 167.25, 54, 98.25},
         {1, 3},
         R"({"frames":1467,"kids":{"rescued":2,"target":2},"result":"win","score":6400,"shotsLeft":0,"stars":3})",
         1432},
        {2,
         4,
         {154.5, 83.25, 81.75, 98.25},
         {2, 3, 4},
         R"({"frames":1481,"kids":{"rescued":2,"target":2},"result":"win","score":7980,"shotsLeft":0,"stars":3})",
         1446},
        {3,
         1,
         {138.75, 144.75},
         {},
         R"({"frames":1194,"kids":{"rescued":2,"target":2},"result":"win","score":6480,"shotsLeft":0,"stars":1})",
         1108},
    };
    for (const Case& c : cases) {
        ReplayOptions o;
        o.level = c.level;
        o.shots = c.shots;
        o.swapBefore = c.swapBefore;
        o.seed = c.seed;
        // The recorded results hold no cells, so the board is left out of the report to let the
        // whole JSON objects be compared for equality.
        o.printCells = false;
        std::ostringstream out, err;
        ASSERT_EQ(RunReplay(o, out, err), 0) << err.str();
        // Both sides are parsed, so key order and spacing cannot fail the comparison.
        auto expected = nlohmann::json::parse(c.expected);
        EXPECT_EQ(nlohmann::json::parse(out.str()), expected) << "level " << c.level;
        // The second run reuses the same options and changes this one switch, so any difference in
        // the report comes from the tutorials.
        o.tutorials = false;
        std::ostringstream plain;
        ASSERT_EQ(RunReplay(o, plain, err), 0) << err.str();
        // Just the frame count is replaced, for example 1467 by 1432 on level 1; score, stars,
        // kids and shots left must still match the first run.
        expected["frames"] = c.framesWithoutTutorials;
        EXPECT_EQ(nlohmann::json::parse(plain.str()), expected) << "level " << c.level;
    }
}

// Two shots leave level 2 undecided, so the result is "playing" and the report carries the cells
// that a finished case above leaves out.
TEST_F(ReplayTest, AnUnfinishedReplayListsTheBoardInGridOrder) {
    ReplayOptions o;
    o.level = 2;
    o.shots = {78, 53.25};
    o.seed = 7;
    std::ostringstream out, err;
    ASSERT_EQ(RunReplay(o, out, err), 0);
    const auto j = nlohmann::json::parse(out.str());
    EXPECT_EQ(j["result"], "playing");
    EXPECT_GT(j["shotsLeft"].get<int>(), 0);
    const auto& cells = j["cells"];
    // Has to stop the test here: `cells[0]` is read below, and indexing an empty constant array is
    // undefined.
    ASSERT_FALSE(cells.empty());
    for (size_t i = 1; i < cells.size(); ++i) {
        const auto& a = cells[i - 1];
        const auto& b = cells[i];
        // Rows run from the highest y down, and x rises within a row: (3,5) comes before (0,4),
        // which comes before (1,4). Both comparisons are strict, so a cell listed twice fails too.
        const bool ordered = a["y"].get<int>() > b["y"].get<int>() ||
                             (a["y"] == b["y"] && a["x"].get<int>() < b["x"].get<int>());
        EXPECT_TRUE(ordered) << a << " before " << b;
    }
    for (const char* key : {"x", "y", "id", "sub", "data", "effect"})
        EXPECT_TRUE(cells[0].contains(key)) << key;
}

TEST_F(ReplayTest, ALevelFileThatCannotBeReadPrintsItsErrorAndReturnsOne) {
    const std::string broken = (_dataDir / "broken.json").string();
    std::filesystem::create_directories(_dataDir);
    // The text is well-formed JSON, so this case fails on the level's content, while the missing
    // file fails on opening. The temporary stream closes at the end of the statement, so the text
    // is on disk before the replay reads it.
    std::ofstream(broken) << "{\"Level\": {\"@star1\": \"x\"}}";
    for (const std::string& file : {broken, (_dataDir / "missing.json").string()}) {
        ReplayOptions o;
        o.levelFile = file;
        o.shots = {90};
        std::ostringstream out, err;
        EXPECT_EQ(RunReplay(o, out, err), 1) << file;
        EXPECT_TRUE(out.str().empty());
        const std::string line = err.str();
        EXPECT_NE(line.find(file), std::string::npos) << line;
        // Exactly one newline means one complete error line per failure, and the check above wants
        // the file's path in it.
        EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    }
}

TEST_F(ReplayTest, ALevelFilePlaysInPlaceOfTheLevel) {
    const std::string file = (_dataDir / "level.json").string();
    // An output stream does not create missing folders, so the folder must exist before the copy
    // is written.
    std::filesystem::create_directories(_dataDir);
    {
        std::ifstream in(LR_SOURCE_DIR "/assets/levels/json/Level_1_2.json");
        std::ofstream(file) << in.rdbuf();
    }
    ReplayOptions fromFile, fromLevel;
    fromFile.levelFile = file;
    fromLevel.level = 2;
    // Shots and seed are the same on both sides, which leaves the source of the level as the one
    // difference.
    for (ReplayOptions* o : {&fromFile, &fromLevel}) {
        o->shots = {78, 53.25};
        o->seed = 7;
    }
    std::ostringstream a, b, err;
    ASSERT_EQ(RunReplay(fromFile, a, err), 0) << err.str();
    ASSERT_EQ(RunReplay(fromLevel, b, err), 0) << err.str();
    // Compares the raw text, cells included, so even a change in formatting between the two ways
    // of loading would show.
    EXPECT_EQ(a.str(), b.str());
}

TEST_F(ReplayTest, ALevelWithoutAFileIsRefusedWithItsErrorLine) {
    // The checks up to the matching call at the end are EXPECTs, which carry on after a failure.
    // An ASSERT would return early and leave the log quiet for later tests in the process.
    engine::Log::SetQuiet(true);
    std::ostringstream out, err;
    ReplayOptions replay;
    replay.level = 301;  // past the last level: no such file
    replay.shots = {90};
    EXPECT_EQ(RunReplay(replay, out, err), 1);
    // Looked up before the bot runs, because both commands write to the same `err` and the bot's
    // own line could otherwise satisfy it.
    EXPECT_NE(err.str().find("Level 301 cannot be played"), std::string::npos);
    AutoplayOptions bot;
    bot.level = 301;
    EXPECT_EQ(RunAutoplay(bot, out, err), 1);
    EXPECT_TRUE(out.str().empty());
    engine::Log::SetQuiet(false);
}
