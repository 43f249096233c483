/*
 * Gathers readable problem lines for one level. CheckText first loads the text through MapData: a
 * refusal gives that single line and ends the check, while an accepted level goes on to the tests
 * for star thresholds, board height and forced shots, each of which can add lines. The forced
 * shots are read from a second parse of the text, because the loaded map holds the replacement
 * colour. CheckFile reads a file and uses its path as the name.
 */
#include "data/LevelCheck.h"

#include "data/BubbleIDs.h"
#include "data/JsonReader.h"
#include "data/MapData.h"
#include "data/NumberText.h"
#include "engine/Files.h"

namespace LevelCheck {
namespace {

bool IsShotColour(int colour) {
    return (colour >= BubbleIDs::BLUE && colour <= BubbleIDs::FIFTH_NORMAL) ||
           colour == BubbleIDs::PURPLE || colour == BubbleIDs::PINK;
}

// The loader replaces a forced shot that is no shot colour by a random one without a word; the
// file's own text says what the designer wrote.
void CheckForcedShots(std::string_view text, const std::string& name,
                      std::vector<std::string>& problems) {
    JsonReader::Document document;
    std::string reason;
    // The loader has already accepted this same text, so nothing is reported from here when
    // parsing fails.
    if (!document.Parse(text, reason)) return;
    const JsonReader::Value* level = document.Root().Find("Level");
    if (!level) return;
    for (const char* member : {"@forcedFirstBubble", "@forcedSecondBubble"}) {
        const JsonReader::Value* value = level->Find(member);
        if (!value) continue;
        const auto colour = NumberText::ParseInt32(value->text);
        // Text that is no integer is skipped; only a number outside the shot colours, such as 7,
        // gives a line.
        if (colour && !IsShotColour(*colour))
            problems.push_back(name + ": member Level." + member + ": " + std::to_string(*colour) +
                               " is no shot colour (expected 0-4, 69 or 70); the game draws one "
                               "of 0-3 in its place");
    }
}

}  // namespace

std::vector<std::string> CheckText(std::string_view text, const std::string& name) {
    std::vector<std::string> problems;
    MapData map;
    std::string error;
    if (!map.LoadFromText(text, &error)) {
        problems.push_back(name + ": " + error);
        return problems;
    }
    const auto& t = map.targets;
    // Equal neighbours count as out of order too: 100, 100, 200 is reported.
    if (!(t[0] < t[1] && t[1] < t[2]))
        problems.push_back(name + ": members Level.@star1, @star2, @star3: " +
                           std::to_string(t[0]) + ", " + std::to_string(t[1]) + ", " +
                           std::to_string(t[2]) + " are out of order (expected rising thresholds)");
    // `mapSizeY` is the highest row index, counted from 0, so a last row of 99 makes 100 rows and
    // still passes.
    const int rows = map.mapSizeY + 1;
    if (rows > TALLEST_BOARD_ROWS)
        problems.push_back(name + ": member Level.Bubble: the board has " + std::to_string(rows) +
                           " rows (expected at most " + std::to_string(TALLEST_BOARD_ROWS) +
                           ", the tallest board the game shows)");
    CheckForcedShots(text, name, problems);
    return problems;
}

std::vector<std::string> CheckFile(const std::string& path) {
    engine::FileRead read = engine::ReadRegularFile(path, MapData::MAX_LEVEL_FILE_BYTES);
    if (!read.text) return {path + ": cannot be read: " + read.problem};
    return CheckText(*read.text, path);
}

}  // namespace LevelCheck
