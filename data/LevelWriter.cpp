/*
 * Builds the text of a level by appending to one string from top to bottom. Text writes the
 * single-valued members through Member, each as a quoted string, and then the bubble array
 * straight from `bubbleData`. Numbers are converted on the way, while the comma-separated strings
 * are copied as they stand.
 */
#include "data/LevelWriter.h"

#include <charconv>

#include "data/MapData.h"

namespace LevelWriter {
namespace {

// to_chars without a format gives the shortest text that reads back as the same float, whatever
// the locale: 0.1f becomes `0.1`. It writes no terminating zero, so the end comes from
// `result.ptr`.
std::string FloatText(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

void Member(std::string& out, const char* name, const std::string& value, bool last = false) {
    out += "    \"";
    out += name;
    out += "\": \"";
    out += value;
    out += last ? "\"\n" : "\",\n";
}

}  // namespace

std::string Text(const MapData& map) {
    std::string out = "{\n  \"Level\": {\n";
    Member(out, "@star1", std::to_string(map.targets[0]));
    Member(out, "@star2", std::to_string(map.targets[1]));
    Member(out, "@star3", std::to_string(map.targets[2]));
    Member(out, "@remainingBubble", std::to_string(map.moves));
    Member(out, "@giftBubbleDatabase", map.gift);
    Member(out, "@cannonRange", map.cannonRange);
    Member(out, "@cannonFreq", map.cannonFreq);
    Member(out, "@cannonPinkChance", map.cannonPinkChance);
    Member(out, "@cannonPurpleChance", map.cannonPurpleChance);
    Member(out, "@cannonGreenChance", map.cannonGreenChance);
    Member(out, "@cannonYellowChance", map.cannonYellowChance);
    Member(out, "@cannonBlueChance", map.cannonBlueChance);
    Member(out, "@cannonRedChance", map.cannonRedChance);
    Member(out, "@randomRedChance", map.randomRedChance);
    Member(out, "@randomBlueChance", map.randomBlueChance);
    Member(out, "@randomGreenChance", map.randomGreenChance);
    Member(out, "@randomYellowChance", map.randomYellowChance);
    Member(out, "@randomPurpleChance", map.randomPurpleChance);
    Member(out, "@randomPinkChance", map.randomPinkChance);
    Member(out, "@bombFill", FloatText(map.bombFill));
    Member(out, "@horzFill", FloatText(map.horzFill));
    Member(out, "@snakeFill", FloatText(map.snakeFill));
    Member(out, "@fireFill", FloatText(map.fireFill));
    Member(out, "@forcedFirstBubble", std::to_string(map.forcedFirstBubble));
    Member(out, "@forcedSecondBubble", std::to_string(map.forcedSecondBubble));
    // The array comes last, which is why the members above all end in a comma.
    out += "    \"Bubble\": [\n";
    for (size_t i = 0; i < map.bubbleData.size(); ++i) {
        // The entries are x, y, kind, subtype and data value, but the file puts the kind first:
        // {3, 0, 1, 2, 0} is written with @typeID 1, @normalBubbleSubType 2, @grid_x 3, @grid_y 0
        // and @dataValue 0.
        const auto& b = map.bubbleData[i];
        out += "      {\"@typeID\": \"" + std::to_string(b[2]) +
               "\", \"@normalBubbleSubType\": \"" + std::to_string(b[3]) + "\", \"@grid_x\": \"" +
               std::to_string(b[0]) + "\", \"@grid_y\": \"" + std::to_string(b[1]) +
               "\", \"@dataValue\": \"" + std::to_string(b[4]) + "\"}";
        // Comparing `i + 1` with the size leaves the last bubble without a comma, as JSON
        // requires.
        out += i + 1 < map.bubbleData.size() ? ",\n" : "\n";
    }
    out += "    ]\n  }\n}\n";
    return out;
}

}  // namespace LevelWriter
