/*
 * Prints one level as a single line of JSON. RunLevelDump treats an argument made of digits as a
 * level number and anything else as a file path, and loads a MapData either way. Output is written
 * only after loading has succeeded; on failure `out` stays empty, the message goes to `err` and
 * the result is 1.
 */
#include "app/commands/LevelDump.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "data/MapData.h"
#include "data/NumberText.h"
#include "engine/Application.h"
#include "engine/Files.h"

// Members in the order designers read a level: numbers first, then the board.
using json = nlohmann::ordered_json;

namespace {

// A float as the shortest decimal that reads back as the same float: 0.05, not
// 0.05000000074505806.
json FloatValue(float value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Passing the float itself would widen it to a double and show the extra digits. to_chars
    // writes no terminating zero, so the string is built from the end pointer.
    return json::parse(std::string(buffer, result.ptr));
}

json ToJson(const MapData& map) {
    json bubbles = json::array();
    for (const auto& b : map.bubbleData) bubbles.push_back(b);
    return json{{"targets", map.targets},
                {"moves", map.moves},
                {"mapSizeY", map.mapSizeY},
                {"bombFill", FloatValue(map.bombFill)},
                {"horzFill", FloatValue(map.horzFill)},
                {"snakeFill", FloatValue(map.snakeFill)},
                {"fireFill", FloatValue(map.fireFill)},
                {"forcedFirstBubble", map.forcedFirstBubble},
                {"forcedSecondBubble", map.forcedSecondBubble},
                {"target", map.target},
                {"bubbleData", bubbles},
                {"canon", map.canon},
                {"randomlist", map.randomlist},
                {"gift", map.gift}};
}

bool IsLevelNumber(const std::string& text) {
    // "-5" and "12a" count as file names; a file named 12 needs a path such as ./12.
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int RunLevelDump(const std::string& levelNumberOrFile, std::ostream& out, std::ostream& err) {
    MapData map;
    std::string error;
    if (IsLevelNumber(levelNumberOrFile)) {
        auto level = NumberText::ParseInt32(levelNumberOrFile);
        // "0" passes the digit test and is refused here.
        if (!level || *level < 1) {
            err << "Level " << levelNumberOrFile << ": expected a level number from 1\n";
            return 1;
        }
        if (!map.ReadLevel(*level, error)) {
            err << error << "\n";
            return 1;
        }
    } else if (!map.LoadFromFile(levelNumberOrFile, error)) {
        err << error << "\n";
        return 1;
    }
    // The replace handler substitutes invalid UTF-8, where the default would throw.
    out << ToJson(map).dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
    return 0;
}
