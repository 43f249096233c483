// Level files as a designer's mistake, a broken disk or a hostile hand can make them: each gives
// one line naming the file and what was expected, in a bounded time and memory, and the shipped
// levels give none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>

#include "data/LevelCheck.h"
#include "data/MapData.h"
#include "tests/data/TempFolder.h"

using nlohmann::json;

namespace {

// Each call reads and parses the fixture anew, so a case can change its copy without touching the
// next one.
json SmallLevel() {
    return json::parse(ReadFile(std::string(LR_TEST_FIXTURES) + "/data/levels/small_level.json"));
}

// Numbers go in as JSON strings because the level format holds them that way; a bare number would
// be refused for its type before its value was looked at. The defaults make a bubble of kind 0
// with sub type -1, which is no kid holder.
json Bubble(int x, int y, int id = 0, int sub = -1) {
    return json{{"@typeID", std::to_string(id)},
                {"@normalBubbleSubType", std::to_string(sub)},
                {"@grid_x", std::to_string(x)},
                {"@grid_y", std::to_string(y)},
                {"@dataValue", "-1"}};
}

// The small level with one change, as a file.
std::function<std::string(const TempFolder&)> Changed(const std::function<void(json&)>& change) {
    // The change is captured by copy because the function runs later, when a test walks the table
    // and the argument is long gone. It is handed the object inside "Level", not the root, so a
    // case writes l["Bubble"] directly.
    return [change](const TempFolder& folder) {
        json level = SmallLevel();
        change(level["Level"]);
        return folder.Write("level.json", level.dump());
    };
}

// Writes the text byte for byte. A member given twice needs this, since a json object holds one
// value per name and could not carry the fault to the file.
std::function<std::string(const TempFolder&)> Text(std::string text) {
    return [text](const TempFolder& folder) { return folder.Write("level.json", text); };
}

// One row of the table that both tests walk. `make` runs once in each test with a fresh folder, so
// it must build all it needs and keep no state between calls.
struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> make;  // returns the path to check
    const char* line;    // a fragment of the one line reported; empty when the file is fine
    // The default suits a file that the loader refuses too; a row sets true when the loader must
    // accept the file, whether or not the check reports a line.
    bool loads = false;  // the game plays it: only the check reports the line
};

// The table is built before main runs. The Changed rows read the fixture later, when `make` is
// called, but the row with a bubble member given twice calls SmallLevel() while the table is being
// built. Expected counts follow from the input: 100000 commas split into 100001 entries, and since
// rows count from 0, row 899 makes a board of 900 rows.
const Case kCases[] = {
    // Counts are bounded before anything is made from them.
    {"a million shots", Changed([](json& l) { l["@remainingBubble"] = "1000000"; }),
     "member Level.@remainingBubble: expected a shot supply from 1 to 999, found the text "
     "\"1000000\""},
    {"the largest int of shots", Changed([](json& l) { l["@remainingBubble"] = "2147483647"; }),
     "expected a shot supply from 1 to 999"},
    {"a row beyond the board", Changed([](json& l) { l["Bubble"][0]["@grid_y"] = "1000"; }),
     "member Level.Bubble[0].@grid_y: expected a row from 0 to 999"},
    {"more bubbles than cells", Changed([](json& l) {
         l["Bubble"] = json::array();
         // The loop includes 12000, so it adds 12001 bubbles, one more than 12 columns by 1000
         // rows can hold. The last lands on (0, 1000), a row outside the board as well, and none
         // is a kid holder; the one line expected is about the count, so the count has to be
         // checked before either of those.
         for (int i = 0; i <= 12000; ++i) l["Bubble"].push_back(Bubble(i % 12, i / 12));
     }),
     "member Level.Bubble: expected 1 to 12000 bubbles (one per cell), found 12001"},
    {"five gift sections", Changed([](json& l) { l["@giftBubbleDatabase"] = "1|0|1:::1|2|1:"; }),
     "expected at most 4 sections"},
    {"a huge gift section",
     Changed([](json& l) { l["@giftBubbleDatabase"] = std::string(100000, ','); }),
     "expected at most 64 entries in a section, found 100001"},
    {"fourteen random sets",
     Changed([](json& l) { l["@randomPinkChance"] = "0,0,0,0,0,0,0,0,0,0,0,0,0,0"; }),
     "member Level.@randomPinkChance: expected at most 13 comma-separated parts, found 14"},
    {"a cannon string of a million parts",
     Changed([](json& l) { l["@cannonFreq"] = std::string(1000000, ','); }),
     "member Level.@cannonFreq: expected at most 64 comma-separated parts"},
    // Levels that could never end.
    {"no kid holder", Changed([](json& l) {
         // Clearing the sub type of each bubble leaves the rest of the level valid, so the missing
         // kid holder is the one fault to report.
         for (auto& b : l["Bubble"]) b["@normalBubbleSubType"] = "-1";
     }),
     "expected at least one kid holder (@normalBubbleSubType 51), found none"},
    {"no bubble", Changed([](json& l) { l["Bubble"] = json::array(); }),
     "member Level.Bubble: expected 1 to 12000 bubbles (one per cell), found 0"},
    {"no shot", Changed([](json& l) { l["@remainingBubble"] = "0"; }),
     "expected a shot supply from 1 to 999, found the text \"0\""},
    {"fewer than no shot", Changed([](json& l) { l["@remainingBubble"] = "-5"; }),
     "found the text \"-5\""},
    // Values that a reader would take silently.
    {"a member given twice", Text(R"({"Level": {"@star1": "2000", "@star1": "7", "Bubble": []}})"),
     "member Level.@star1: given twice (expected each member once)"},
    {"a bubble member given twice",
     Text(SmallLevel().dump().replace(SmallLevel().dump().find("\"@grid_x\""), 0,
                                      "\"@grid_y\":\"3\",")),
     "member Level.Bubble[0].@grid_y: given twice"},
    {"two bubbles in one cell", Changed([](json& l) { l["Bubble"].push_back(Bubble(1, 9, 2)); }),
     "member Level.Bubble[4]: cell (1, 9) is taken by Level.Bubble[1] (expected one bubble per "
     "cell)"},
    {"a kind that does not exist", Changed([](json& l) { l["Bubble"][1]["@typeID"] = "9999"; }),
     "member Level.Bubble[1].@typeID: expected a bubble kind, found the text \"9999\""},
    // What loads but is most likely a mistake: only the check says so.
    {"stars out of order", Changed([](json& l) { l["@star2"] = "50"; }),
     "members Level.@star1, @star2, @star3: 100, 50, 400 are out of order", true},
    {"nine hundred rows", Changed([](json& l) { l["Bubble"][0]["@grid_y"] = "899"; }),
     "the board has 900 rows (expected at most 100", true},
    {"a forced shot that is no colour", Changed([](json& l) { l["@forcedSecondBubble"] = "9"; }),
     "member Level.@forcedSecondBubble: 9 is no shot colour", true},
    // Files that are not level files at all: refused before any byte is read.
    {"/dev/zero", [](const TempFolder&) { return std::string("/dev/zero"); },
     "cannot be read: is a device (expected a regular file)"},
    {"a FIFO",
     [](const TempFolder& folder) {
         // Opening a FIFO for reading blocks until something opens it for writing, and nothing
         // here does. The kind of file therefore has to be found out before the open, or the test
         // would hang.
         const std::string path = folder / "level.fifo";
         ::mkfifo(path.c_str(), 0600);
         return path;
     },
     "cannot be read: is a FIFO (expected a regular file)"},
    {"a folder",
     [](const TempFolder& folder) {
         std::filesystem::create_directory(folder / "levels");
         return folder / "levels";
     },
     "cannot be read: is a folder (expected a file)"},
    {"a gigabyte (sparse)",
     [](const TempFolder& folder) {
         const std::string path = folder.Write("huge.json", "{");
         // Growing the file from one byte to 1 << 30 = 1073741824 bytes writes no data, so the
         // case stays quick where the file system supports sparse files. The size alone must be
         // enough for the refusal.
         std::filesystem::resize_file(path, 1ull << 30);
         return path;
     },
     "cannot be read: is 1073741824 bytes (expected at most 4194304)"},
    {"nothing there", [](const TempFolder& folder) { return folder / "absent.json"; },
     "cannot be read: does not exist"},
    {"a link to a good level",
     [](const TempFolder& folder) {
         const std::string target = folder.Write("good.json", SmallLevel().dump());
         // The link itself is no regular file, so this passes only if the kind and size are taken
         // from the target it points to.
         std::filesystem::create_symlink(target, folder / "link.json");
         return folder / "link.json";
     },
     "", true},
};

}  // namespace

// Both the path prefix and the fragment are checked, so a line with the right reason but no file
// name fails as well. The folder is made inside the loop to keep one case's level.json away from
// the next.
TEST(HostileLevelFiles, EachGivesOneLineNamingTheFileAndWhatWasExpected) {
    for (const Case& c : kCases) {
        TempFolder folder;
        const std::string path = c.make(folder);
        const std::vector<std::string> lines = LevelCheck::CheckFile(path);
        // An empty fragment means that no line at all is expected. The row ends here because the
        // checks below read lines[0].
        if (*c.line == '\0') {
            EXPECT_TRUE(lines.empty()) << c.what << ": " << (lines.empty() ? "" : lines[0]);
            continue;
        }
        // ASSERT leaves the whole test, not just this row, because indexing an empty list next
        // would be undefined.
        ASSERT_EQ(lines.size(), 1u) << c.what;
        // rfind with start position 0 can match only at the very beginning, so this is a prefix
        // test.
        EXPECT_EQ(lines[0].rfind(path + ": ", 0), 0u) << c.what << ": " << lines[0];
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << c.what << ": " << lines[0];
    }
}

// The loader itself refuses all but the cases the game plays, with the same reason.
TEST(HostileLevelFiles, TheLoaderRefusesWhatCannotBePlayed) {
    for (const Case& c : kCases) {
        TempFolder folder;
        const std::string path = c.make(folder);
        MapData map;
        std::string error;
        // Rows with `loads` set must be accepted here even where the check above reports a line
        // for them, and their error text is not looked at.
        EXPECT_EQ(map.LoadFromFile(path, error), c.loads) << c.what;
        if (!c.loads) {
            EXPECT_NE(error.find(c.line), std::string::npos) << c.what << ": " << error;
        }
    }
}

TEST(HostileLevelFiles, TheShippedLevelsPassTheCheck) {
    size_t checked = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(LR_SOURCE_DIR) + "/assets/levels/json")) {
        const auto lines = LevelCheck::CheckFile(entry.path().string());
        // The message is evaluated only when the expectation fails, and then there is a first line
        // to print.
        EXPECT_TRUE(lines.empty()) << lines[0];
        ++checked;
    }
    // Without this count an empty folder would pass, as the loop would have nothing to check.
    EXPECT_GT(checked, 0u);
}
