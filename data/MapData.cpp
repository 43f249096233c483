/*
 * Reads level files into a MapData and refuses levels that break its rules. LoadData and ReadLevel
 * start from a level number and LoadFromFile from a path; both routes end in LoadFromText. That
 * fills a fresh MapData in order: single members, the cannon and random strings with the lists
 * built from them, the bubbles, and last the checks that need the whole level. Failed checks
 * surface as a DataFormatError, which LoadFromText turns into its error message. The object itself
 * is overwritten only after everything has passed, so a refused level leaves it as it was.
 */
#include "data/MapData.h"

#include <algorithm>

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

// Keeps empty parts: `1,,2` gives three, and an empty text gives one empty part. PartCount relies
// on this to predict the number of parts.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t end = text.find(separator, start);
        // At the last part `end` is npos, so the length is far too large and substr cuts it at the
        // end of the text.
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

// The forced shots accept the fifth normal template (4) and both colours of the second set as
// written; anything else is replaced by a colour 0-3.
int ValidForcedColour(int colour) {
    // The replacement is drawn at load time, so two loads of the same file can give different
    // colours.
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
    // The order must match the first six entries of the `strings` tables in AnalysicCanonData and
    // AnalysicRandomData, which `parts` is built from. The test compares text, not numbers: `00`
    // or an empty part enables a colour. The caller makes sure that `k` is within each list.
    static constexpr int colours[] = {BubbleIDs::BLUE,  BubbleIDs::RED,    BubbleIDs::YELLOW,
                                      BubbleIDs::GREEN, BubbleIDs::PURPLE, BubbleIDs::PINK};
    std::vector<int> enabled;
    for (size_t c = 0; c < 6; ++c)
        if (parts[c][k] != "0") enabled.push_back(colours[c]);
    return enabled;
}

// Kinds a level may place: every kind the template registry draws and the random identifiers;
// never a template-only number or the neutralised bubble the board makes itself.
bool IsPlaceableKind(int id) {
    // The registry is asked before `id` is tested, so Kind has to take any integer. Comparing
    // `kind.id` with `id` refuses a number that is answered with another kind's entry.
    const BubbleKinds::BubbleKind& kind = BubbleKinds::Kind(id);
    return id >= 0 && kind.id == id && !kind.templateOnly && id != BubbleIDs::NEUTRALISED &&
           (kind.pick != BubbleKinds::Pick::Missing || kind.randomIdentifier);
}

// Number of parts `text` splits into at `separator`, counted before any is made.
size_t PartCount(const std::string& text, char separator) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), separator)) + 1;
}

std::string TooManyParts(const char* member, size_t found, size_t limit) {
    return std::string("member Level.") + member + ": expected at most " + std::to_string(limit) +
           " comma-separated parts, found " + std::to_string(found);
}

// Four sections of gift entries; each section a list of at most MAX_GIFT_ENTRIES entries.
void CheckGiftTable(const std::string& gift) {
    // The separators are counted first so that an oversized table is refused before Split
    // allocates its parts.
    const size_t sections = PartCount(gift, ':');
    if (sections > MapData::MAX_GIFT_SECTIONS)
        throw DataFormatError(
            "member Level.@giftBubbleDatabase: expected at most 4 sections "
            "separated by ':', one per gift kind, found " +
            std::to_string(sections));
    // Only the upper limits are checked: fewer sections or empty ones pass, and the content of an
    // entry is not looked at.
    for (const std::string& section : Split(gift, ':')) {
        const size_t entries = PartCount(section, ',');
        if (entries > MapData::MAX_GIFT_ENTRIES)
            throw DataFormatError("member Level.@giftBubbleDatabase: expected at most " +
                                  std::to_string(MapData::MAX_GIFT_ENTRIES) +
                                  " entries in a section, found " + std::to_string(entries));
    }
}

// Callers that do not want the reason may pass null.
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

// Which bubble of the file holds each cell: a second one in a cell would silently replace the
// first on the board.
class CellOwners {
  public:
    // Needs a cell that CheckCell has accepted, since x and y are used directly as an index: with
    // 12 columns, cell (3, 2) is slot 27. A slot stores the bubble's number plus one so that 0 can
    // mean free; the message takes the one off again.
    void Claim(int x, int y, size_t bubble, const std::string& path) {
        auto& owner =
            _owners[static_cast<size_t>(y) * MapData::GRID_COLUMNS + static_cast<size_t>(x)];
        if (owner != 0)
            throw DataFormatError("member " + path + ": cell (" + std::to_string(x) + ", " +
                                  std::to_string(y) + ") is taken by Level.Bubble[" +
                                  std::to_string(owner - 1) + "] (expected one bubble per cell)");
        owner = static_cast<uint16_t>(bubble + 1);
    }

  private:
    // The largest value stored is the bubble count, which has to fit in 16 bits.
    static_assert(MapData::MAX_BUBBLES < 65535);
    // One slot per cell, so MAX_BUBBLES must cover all rows up to MAX_GRID_Y times the columns.
    std::vector<uint16_t> _owners = std::vector<uint16_t>(MapData::MAX_BUBBLES, 0);
};

// Every random identifier the board will resolve must find a set with at least one colour.
void CheckRandomSets(const MapData& map) {
    for (size_t i = 0; i < map.bubbleData.size(); ++i) {
        const auto& b = map.bubbleData[i];
        const bool idIsRandom = BubbleIDs::isRandomID(b[2]);
        // A random identifier in the kind field decides alone; otherwise the data value is looked
        // at, as it can name a random set as well.
        const int value = idIsRandom ? b[2] : b[4];
        const int set = BubbleIDs::RandomSetIndex(value);
        // A negative index means that the value names no random set, so there is nothing to check.
        if (set < 0) continue;
        // With two sets the valid indexes are 0 and 1. A set with no colours is refused only here,
        // when a bubble refers to it.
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

// Levels are named in groups of ten, both numbers counting from 1: level 10 is `Level_1_10` and
// level 11 is `Level_2_1`. Adding 9 before dividing keeps the tenth level in its group. Expects a
// level of at least 1.
std::string MapData::LevelResourceName(int level) {
    const int group = (level + 9) / 10;
    const int within = level % 10 == 0 ? 10 : level % 10;
    return "levels/json/Level_" + std::to_string(group) + "_" + std::to_string(within);
}

// ReadLevel does the work and hands the reason back; this wrapper logs it for callers that only
// need success or failure.
bool MapData::LoadData(int level) {
    std::string error;
    if (ReadLevel(level, error)) return true;
    engine::Log::Error(error);
    return false;
}

bool MapData::ReadLevel(int level, std::string& error) {
    const std::string name = LevelResourceName(level);
    std::string path;
    const engine::FileRead read = JsonFields::ReadDataFile(name, MAX_LEVEL_FILE_BYTES, path);
    // Tested before the general read failure so that a missing file gets a message with the assets
    // folder and the expected file name.
    if (read.failure == engine::ReadFailure::Missing) {
        error = "Level file " + name + " under " + engine::Application::AssetsPath() +
                ": cannot be read (expected " + name + ".json)";
        return false;
    }
    if (!read.text) {
        error = "Level file " + name + " (" + path + "): cannot be read: " + read.problem;
        return false;
    }
    std::string reason;
    if (LoadFromText(*read.text, &reason)) return true;
    error = "Level file " + name + " (" + path + "): " + reason;
    return false;
}

bool MapData::LoadFromFile(const std::string& path, std::string& error) {
    engine::FileRead read = engine::ReadRegularFile(path, MAX_LEVEL_FILE_BYTES);
    // Holds the read problem in advance; if the file was read but refused, LoadFromText replaces
    // it with its own reason. On success it is not used.
    std::string reason = "cannot be read: " + read.problem;
    if (read.text && LoadFromText(*read.text, &reason)) return true;
    error = "Level file " + path + ": " + reason;
    return false;
}

bool MapData::LoadFromText(std::string_view text, std::string* error) {
    // Repeats the limit of the file readers, because this method can also be called with text that
    // came from elsewhere.
    if (text.size() > MAX_LEVEL_FILE_BYTES) {
        SetError(error, "the file is " + std::to_string(text.size()) +
                            " bytes (expected a level file under 4 MB)");
        return false;
    }
    // Everything is filled in here, not in `this`, so an exception halfway leaves the current
    // level whole.
    MapData loaded;
    try {
        // The values below refer into `parsed`, so it has to outlive them all; both end with this
        // block.
        JsonReader::Document parsed;
        JsonFields::ParseDocument(text, parsed);
        const Value& document = parsed.Root();
        // The code after each Fail relies on it leaving by exception: here the root is used as an
        // object straight afterwards.
        if (!document.IsObject()) JsonFields::Fail("(root)", "an object", &document);
        // Duplicates are refused before any member is read, since Find would silently take the
        // last one.
        JsonFields::RejectDuplicateMembers(document, "(root)");
        const Value& level = JsonFields::ObjectMember(document, "Level", "(root)");
        const std::string at = "Level";
        JsonFields::RejectDuplicateMembers(level, at);
        const Value& bubbles = JsonFields::Member(level, "Bubble", at);
        if (!bubbles.IsArray()) JsonFields::Fail(at + ".Bubble", "an array", &bubbles);

        loaded.isStartWithLeft = true;
        loaded.targets = {JsonFields::IntMember(level, "@star1", at),
                          JsonFields::IntMember(level, "@star2", at),
                          JsonFields::IntMember(level, "@star3", at)};
        loaded.moves = JsonFields::IntMember(level, "@remainingBubble", at);
        if (loaded.moves < 1 || loaded.moves > MAX_SHOTS)
            JsonFields::Fail(at + ".@remainingBubble",
                             "a shot supply from 1 to " + std::to_string(MAX_SHOTS),
                             level.Find("@remainingBubble"));
        loaded.gift = JsonFields::StringMember(level, "@giftBubbleDatabase", at);
        CheckGiftTable(loaded.gift);

        loaded.cannonRange = JsonFields::StringMember(level, "@cannonRange", at);
        loaded.cannonFreq = JsonFields::StringMember(level, "@cannonFreq", at);
        loaded.cannonPinkChance = JsonFields::StringMember(level, "@cannonPinkChance", at);
        loaded.cannonPurpleChance = JsonFields::StringMember(level, "@cannonPurpleChance", at);
        loaded.cannonGreenChance = JsonFields::StringMember(level, "@cannonGreenChance", at);
        loaded.cannonYellowChance = JsonFields::StringMember(level, "@cannonYellowChance", at);
        loaded.cannonBlueChance = JsonFields::StringMember(level, "@cannonBlueChance", at);
        loaded.cannonRedChance = JsonFields::StringMember(level, "@cannonRedChance", at);
        std::string reason;
        // Works on the eight cannon strings just stored, so it must come after them. Its false is
        // turned into an exception to share the single error exit below.
        if (!loaded.AnalysicCanonData(&reason)) throw DataFormatError(reason);

        loaded.randomRedChance = JsonFields::StringMember(level, "@randomRedChance", at);
        loaded.randomBlueChance = JsonFields::StringMember(level, "@randomBlueChance", at);
        loaded.randomGreenChance = JsonFields::StringMember(level, "@randomGreenChance", at);
        loaded.randomYellowChance = JsonFields::StringMember(level, "@randomYellowChance", at);
        loaded.randomPurpleChance = JsonFields::StringMember(level, "@randomPurpleChance", at);
        loaded.randomPinkChance = JsonFields::StringMember(level, "@randomPinkChance", at);
        // Likewise needs the six random strings above, and builds the `randomlist` that
        // CheckRandomSets uses at the end.
        if (!loaded.AnalysicRandomData(&reason)) throw DataFormatError(reason);

        loaded.bombFill = JsonFields::FloatMember(level, "@bombFill", at);
        loaded.horzFill = JsonFields::FloatMember(level, "@horzFill", at);
        loaded.snakeFill = JsonFields::FloatMember(level, "@snakeFill", at);
        loaded.fireFill = JsonFields::FloatMember(level, "@fireFill", at);

        loaded.forcedFirstBubble =
            ValidForcedColour(JsonFields::IntMember(level, "@forcedFirstBubble", at));
        loaded.forcedSecondBubble =
            ValidForcedColour(JsonFields::IntMember(level, "@forcedSecondBubble", at));

        // Bounds the count before memory is reserved for it, and keeps the bubble numbers within
        // what CellOwners can store.
        if (bubbles.Size() == 0 || bubbles.Size() > MAX_BUBBLES)
            throw DataFormatError("member Level.Bubble: expected 1 to " +
                                  std::to_string(MAX_BUBBLES) + " bubbles (one per cell), found " +
                                  std::to_string(bubbles.Size()));
        size_t i = 0;
        std::string bpath;
        CellOwners cells;
        loaded.bubbleData.reserve(bubbles.Size());
        for (const Value* each = bubbles.First(); each; each = each->Next(), ++i) {
            const Value& bubble = *each;
            // Gives paths such as `Level.Bubble[3]`, with `i` counting in step with the list. The
            // string is reused so that its buffer need not be allocated for each bubble.
            bpath.assign(at).append(".Bubble[").append(std::to_string(i)).append("]");
            if (!bubble.IsObject()) JsonFields::Fail(bpath, "a bubble object", &bubble);
            JsonFields::RejectDuplicateMembers(bubble, bpath);
            const int typeID = JsonFields::IntMember(bubble, "@typeID", bpath);
            if (!IsPlaceableKind(typeID))
                JsonFields::Fail(bpath + ".@typeID", "a bubble kind", bubble.Find("@typeID"));
            const int subType = JsonFields::IntMember(bubble, "@normalBubbleSubType", bpath);
            const int x = JsonFields::IntMember(bubble, "@grid_x", bpath);
            const int y = JsonFields::IntMember(bubble, "@grid_y", bpath);
            const int dataValue = JsonFields::IntMember(bubble, "@dataValue", bpath);
            // Must run before Claim, which turns the position into an index without checking it.
            CheckCell(x, y, bubble, bpath);
            cells.Claim(x, y, i, bpath);
            // `target` counts the kid holders; the check after the loop needs at least one.
            if (subType == BubbleIDs::SUB_KID) ++loaded.target;
            // Keeps the highest row index, not the number of rows.
            if (y > loaded.mapSizeY) loaded.mapSizeY = y;
            // This order is a contract: CheckRandomSets and LevelWriter::Text read the entries by
            // position.
            loaded.bubbleData.push_back({x, y, typeID, subType, dataValue});
        }
        if (loaded.target == 0)
            throw DataFormatError(
                "member Level.Bubble: expected at least one kid holder (@normalBubbleSubType " +
                std::to_string(BubbleIDs::SUB_KID) + "), found none: the level could never be won");
        // Waits until all bubbles are stored, because it goes through the finished list and
        // compares it with the random sets.
        CheckRandomSets(loaded);
    } catch (const DataFormatError& e) {
        SetError(error, e.what());
        return false;
    }
    *this = std::move(loaded);
    return true;
}

// Turns eight lists with one part per cannon into six entries of range, frequency and then the
// enabled colours. If the first parts are range `30`, frequency `2`, blue `50` and `0` for the
// other colours, the first entry is {30, 2, BLUE}.
bool MapData::AnalysicCanonData(std::string* error) {
    // Positions matter: 0 to 5 are the colours in EnabledColours' order, and 6 and 7 are read
    // below as range and frequency.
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
        if (PartCount(*text, ',') > MAX_LIST_PARTS) {
            SetError(error, TooManyParts(name, PartCount(*text, ','), MAX_LIST_PARTS));
            return false;
        }
        parts.push_back(Split(*text, ','));
        // Fewer than six parts would make the loop below read past the list. Extra parts up to the
        // limit are accepted and ignored.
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
        // When both are wrong the message names the range, as `range` is tested first.
        if (!range || !freq) {
            SetError(error, std::string("member Level.") +
                                (range ? "@cannonFreq" : "@cannonRange") + " part " +
                                std::to_string(k) + ": expected a decimal integer, found \"" +
                                (range ? parts[7][k] : parts[6][k]) + "\"");
            return false;
        }
        std::vector<int> cannon = {*range, *freq};
        // The colours follow the two numbers, so a cannon with no enabled colour keeps just those
        // two entries.
        for (int colour : EnabledColours(parts, k)) cannon.push_back(colour);
        built.push_back(std::move(cannon));
    }
    // Replaced only once all six cannons are built; a failure leaves the old list in place.
    canon = std::move(built);
    return true;
}

// Builds one colour set per part of the pink string. With pink `0,1`, blue `1,1` and `0,0` for the
// rest, set 0 is {BLUE} and set 1 is {BLUE, PINK}.
bool MapData::AnalysicRandomData(std::string* error) {
    const std::pair<const char*, const std::string*> strings[] = {
        {"@randomBlueChance", &randomBlueChance},     {"@randomRedChance", &randomRedChance},
        {"@randomYellowChance", &randomYellowChance}, {"@randomGreenChance", &randomGreenChance},
        {"@randomPurpleChance", &randomPurpleChance}, {"@randomPinkChance", &randomPinkChance}};
    std::vector<std::vector<std::string>> parts;
    for (const auto& [name, text] : strings) {
        const size_t count = PartCount(*text, ',');
        // The pink string has its own limit because its length decides the number of sets;
        // comparing addresses tells it from the others.
        const size_t limit = text == &randomPinkChance ? MAX_RANDOM_SETS : MAX_LIST_PARTS;
        if (count > limit) {
            SetError(error, TooManyParts(name, count, limit));
            return false;
        }
        parts.push_back(Split(*text, ','));
    }
    const size_t sets = parts[5].size();
    // The other five lists may be longer than the pink one, with the surplus ignored, but a
    // shorter one would be read past its end in EnabledColours.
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
    // Empty sets are kept, so that a set's position still matches the index in a random
    // identifier.
    for (size_t k = 0; k < sets; ++k) built.push_back(EnabledColours(parts, k));
    randomlist = std::move(built);
    return true;
}

// Sets only the starting side and the height; the other members keep what they held before.
void MapData::LoadEndlessMapData() {
    isStartWithLeft = false;
    mapSizeY = 0;
}
