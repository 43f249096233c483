#include "data/MapData.h"

#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/JsonFields.h"
#include "data/NumberText.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

using JsonFields::DataFormatError;
using JsonReader::Value;

namespace {

// A level file is a few kilobytes; anything this large is not one.
constexpr size_t MAX_LEVEL_FILE_BYTES = 4 * 1024 * 1024;

std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The forced shots accept the fifth normal template (4) and both colours of the second set as
// written; anything else is replaced by a colour 0-3.
int ValidForcedColour(int colour) {
    return BubbleKinds::Kind(colour).forcedShot ? colour : BubbleIDs::RandomPlainColour();
}

struct ColourStrings {
    const std::string* blue;
    const std::string* red;
    const std::string* yellow;
    const std::string* green;
    const std::string* purple;
    const std::string* pink;
};

// Colours whose k-th part is not exactly "0", in the order blue, red, yellow, green, purple,
// pink.
std::vector<int> EnabledColours(const std::vector<std::vector<std::string>>& parts, size_t k) {
    static constexpr int colours[] = {BubbleIDs::BLUE,  BubbleIDs::RED,    BubbleIDs::YELLOW,
                                      BubbleIDs::GREEN, BubbleIDs::PURPLE, BubbleIDs::PINK};
    std::vector<int> enabled;
    for (size_t c = 0; c < 6; ++c)
        if (parts[c][k] != "0") enabled.push_back(colours[c]);
    return enabled;
}

// The level's file under the assets folder: "<name>.json" first, then whatever the engine's
// resource lookup finds for the name.
std::optional<std::string> ReadLevelText(const std::string& name, std::string& path) {
    path = engine::Application::AssetsPath() + "/" + name + ".json";
    if (engine::FileExists(path))
        if (auto text = engine::ReadWholeFile(path)) return text;
    path = engine::Resources::ResolvePath(name);
    if (path.empty()) return std::nullopt;
    return engine::ReadWholeFile(path);
}

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

// Bubbles are placed in the 12-column grid from row 0 upward; anything else would land outside
// the board's storage.
void CheckCell(int x, int y, const Value& bubble, const std::string& path) {
    if (x < 0 || x >= MapData::GRID_COLUMNS)
        JsonFields::Fail(path + ".@grid_x", "a column from 0 to 11", bubble.Find("@grid_x"));
    if (y < 0 || y > MapData::MAX_GRID_Y)
        JsonFields::Fail(path + ".@grid_y",
                         "a row from 0 to " + std::to_string(MapData::MAX_GRID_Y),
                         bubble.Find("@grid_y"));
}

// Every random identifier the board will resolve must find a set with at least one colour.
void CheckRandomSets(const MapData& map) {
    for (size_t i = 0; i < map.bubbleData.size(); ++i) {
        const auto& b = map.bubbleData[i];
        const bool idIsRandom = BubbleIDs::isRandomID(b[2]);
        const int value = idIsRandom ? b[2] : b[4];
        const int set = BubbleIDs::RandomSetIndex(value);
        if (set < 0) continue;
        if (static_cast<size_t>(set) >= map.randomlist.size() || map.randomlist[set].empty()) {
            throw DataFormatError("member Level.Bubble[" + std::to_string(i) + "]." +
                                  (idIsRandom ? "@typeID" : "@dataValue") + ": random identifier " +
                                  std::to_string(value) +
                                  " expected a non-empty random-colour set " + std::to_string(set) +
                                  " (the level has " + std::to_string(map.randomlist.size()) +
                                  " sets from @randomPinkChance)");
        }
    }
}

}  // namespace

std::string MapData::LevelResourceName(int level) {
    const int group = (level + 9) / 10;
    const int within = level % 10 == 0 ? 10 : level % 10;
    return "levels/json/Level_" + std::to_string(group) + "_" + std::to_string(within);
}

bool MapData::LoadData(int level) {
    const std::string name = LevelResourceName(level);
    std::string path;
    const std::optional<std::string> text = ReadLevelText(name, path);
    if (!text) {
        engine::Log::Error("Level file " + name + " under " + engine::Application::AssetsPath() +
                           ": cannot be read (expected " + name + ".json)");
        return false;
    }
    std::string error;
    if (LoadFromText(*text, &error)) return true;
    engine::Log::Error("Level file " + name + " (" + path + "): " + error);
    return false;
}

bool MapData::LoadFromText(std::string_view text, std::string* error) {
    if (text.size() > MAX_LEVEL_FILE_BYTES) {
        SetError(error, "the file is " + std::to_string(text.size()) +
                            " bytes (expected a level file under 4 MB)");
        return false;
    }
    MapData loaded;
    try {
        JsonReader::Document parsed;
        JsonFields::ParseDocument(text, parsed);
        const Value& document = parsed.Root();
        if (!document.IsObject()) JsonFields::Fail("(root)", "an object", &document);
        const Value& level = JsonFields::ObjectMember(document, "Level", "(root)");
        const std::string at = "Level";
        const Value& bubbles = JsonFields::Member(level, "Bubble", at);
        if (!bubbles.IsArray()) JsonFields::Fail(at + ".Bubble", "an array", &bubbles);

        loaded.isStartWithLeft = true;
        loaded.targets = {JsonFields::IntMember(level, "@star1", at),
                          JsonFields::IntMember(level, "@star2", at),
                          JsonFields::IntMember(level, "@star3", at)};
        loaded.moves = JsonFields::IntMember(level, "@remainingBubble", at);
        loaded.gift = JsonFields::StringMember(level, "@giftBubbleDatabase", at);

        loaded.cannonRange = JsonFields::StringMember(level, "@cannonRange", at);
        loaded.cannonFreq = JsonFields::StringMember(level, "@cannonFreq", at);
        loaded.cannonPinkChance = JsonFields::StringMember(level, "@cannonPinkChance", at);
        loaded.cannonPurpleChance = JsonFields::StringMember(level, "@cannonPurpleChance", at);
        loaded.cannonGreenChance = JsonFields::StringMember(level, "@cannonGreenChance", at);
        loaded.cannonYellowChance = JsonFields::StringMember(level, "@cannonYellowChance", at);
        loaded.cannonBlueChance = JsonFields::StringMember(level, "@cannonBlueChance", at);
        loaded.cannonRedChance = JsonFields::StringMember(level, "@cannonRedChance", at);
        std::string reason;
        if (!loaded.AnalysicCanonData(&reason)) throw DataFormatError(reason);

        loaded.randomRedChance = JsonFields::StringMember(level, "@randomRedChance", at);
        loaded.randomBlueChance = JsonFields::StringMember(level, "@randomBlueChance", at);
        loaded.randomGreenChance = JsonFields::StringMember(level, "@randomGreenChance", at);
        loaded.randomYellowChance = JsonFields::StringMember(level, "@randomYellowChance", at);
        loaded.randomPurpleChance = JsonFields::StringMember(level, "@randomPurpleChance", at);
        loaded.randomPinkChance = JsonFields::StringMember(level, "@randomPinkChance", at);
        if (!loaded.AnalysicRandomData(&reason)) throw DataFormatError(reason);

        loaded.bombFill = JsonFields::FloatMember(level, "@bombFill", at);
        loaded.horzFill = JsonFields::FloatMember(level, "@horzFill", at);
        loaded.snakeFill = JsonFields::FloatMember(level, "@snakeFill", at);
        loaded.fireFill = JsonFields::FloatMember(level, "@fireFill", at);

        loaded.forcedFirstBubble =
            ValidForcedColour(JsonFields::IntMember(level, "@forcedFirstBubble", at));
        loaded.forcedSecondBubble =
            ValidForcedColour(JsonFields::IntMember(level, "@forcedSecondBubble", at));

        size_t i = 0;
        std::string bpath;
        loaded.bubbleData.reserve(bubbles.Size());
        for (const Value* each = bubbles.First(); each; each = each->Next(), ++i) {
            const Value& bubble = *each;
            bpath.assign(at).append(".Bubble[").append(std::to_string(i)).append("]");
            if (!bubble.IsObject()) JsonFields::Fail(bpath, "a bubble object", &bubble);
            const int typeID = JsonFields::IntMember(bubble, "@typeID", bpath);
            const int subType = JsonFields::IntMember(bubble, "@normalBubbleSubType", bpath);
            const int x = JsonFields::IntMember(bubble, "@grid_x", bpath);
            const int y = JsonFields::IntMember(bubble, "@grid_y", bpath);
            const int dataValue = JsonFields::IntMember(bubble, "@dataValue", bpath);
            CheckCell(x, y, bubble, bpath);
            if (subType == BubbleIDs::SUB_KID) ++loaded.target;
            if (y > loaded.mapSizeY) loaded.mapSizeY = y;
            loaded.bubbleData.push_back({x, y, typeID, subType, dataValue});
        }
        CheckRandomSets(loaded);
    } catch (const DataFormatError& e) {
        SetError(error, e.what());
        return false;
    }
    *this = std::move(loaded);
    return true;
}

bool MapData::AnalysicCanonData(std::string* error) {
    const std::pair<const char*, const std::string*> strings[] = {
        {"@cannonBlueChance", &cannonBlueChance},
        {"@cannonRedChance", &cannonRedChance},
        {"@cannonYellowChance", &cannonYellowChance},
        {"@cannonGreenChance", &cannonGreenChance},
        {"@cannonPurpleChance", &cannonPurpleChance},
        {"@cannonPinkChance", &cannonPinkChance},
        {"@cannonRange", &cannonRange},
        {"@cannonFreq", &cannonFreq}};
    std::vector<std::vector<std::string>> parts;
    for (const auto& [name, text] : strings) {
        parts.push_back(Split(*text, ','));
        if (parts.back().size() < 6) {
            SetError(error, std::string("member Level.") + name +
                                ": expected six comma-separated parts, one per cannon, found " +
                                std::to_string(parts.back().size()));
            return false;
        }
    }
    std::vector<std::vector<int>> built;
    for (size_t k = 0; k < 6; ++k) {
        auto range = NumberText::ParseInt32(parts[6][k]);
        auto freq = NumberText::ParseInt32(parts[7][k]);
        if (!range || !freq) {
            SetError(error, std::string("member Level.") +
                                (range ? "@cannonFreq" : "@cannonRange") + " part " +
                                std::to_string(k) + ": expected a decimal integer, found \"" +
                                (range ? parts[7][k] : parts[6][k]) + "\"");
            return false;
        }
        std::vector<int> cannon = {*range, *freq};
        for (int colour : EnabledColours(parts, k)) cannon.push_back(colour);
        built.push_back(std::move(cannon));
    }
    canon = std::move(built);
    return true;
}

bool MapData::AnalysicRandomData(std::string* error) {
    const std::pair<const char*, const std::string*> strings[] = {
        {"@randomBlueChance", &randomBlueChance},     {"@randomRedChance", &randomRedChance},
        {"@randomYellowChance", &randomYellowChance}, {"@randomGreenChance", &randomGreenChance},
        {"@randomPurpleChance", &randomPurpleChance}, {"@randomPinkChance", &randomPinkChance}};
    std::vector<std::vector<std::string>> parts;
    for (const auto& entry : strings) parts.push_back(Split(*entry.second, ','));
    const size_t sets = parts[5].size();
    for (size_t c = 0; c < 5; ++c) {
        if (parts[c].size() < sets) {
            SetError(error, std::string("member Level.") + strings[c].first +
                                ": expected at least " + std::to_string(sets) +
                                " comma-separated parts (as many as @randomPinkChance), found " +
                                std::to_string(parts[c].size()));
            return false;
        }
    }
    std::vector<std::vector<int>> built;
    for (size_t k = 0; k < sets; ++k) built.push_back(EnabledColours(parts, k));
    randomlist = std::move(built);
    return true;
}

void MapData::LoadEndlessMapData() {
    isStartWithLeft = false;
    mapSizeY = 0;
}
