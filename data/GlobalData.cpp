/*
 * Fills and answers from the static state that outlives scenes. The level catalogue is read by a
 * few threads into separate slots, then moved into the map by the calling thread alone, after
 * which lookups need no file access. The tutorial list goes from file to JSON document to records,
 * with a bad entry dropped on its own. Each load has its own marker for being done: `DataLoaded`
 * for the catalogue, a non-empty list for the tutorial. `Clear` resets both so that they can run
 * again.
 */
#include "data/GlobalData.h"

#include <algorithm>
#include <atomic>
#include <thread>

#include "data/JsonFields.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"

using JsonFields::DataFormatError;
using JsonReader::Value;

namespace {

const char* TUTORIAL_RESOURCE = "TutorialList";
// The list is a few kilobytes; anything this large is not it.
constexpr size_t MAX_TUTORIAL_FILE_BYTES = 4 * 1024 * 1024;

// Throws `DataFormatError` at the first bad member. Nothing here catches it, so one bad arrow
// discards the whole tutorial entry it belongs to.
TutorialArrowItem ParseTutorialArrow(const Value& arrow, const std::string& path) {
    if (!arrow.IsObject()) JsonFields::Fail(path, "an arrow object", &arrow);
    TutorialArrowItem item;
    item.direction = static_cast<Direction>(JsonFields::IntMember(arrow, "@direction", path));
    item.hudAnchor = JsonFields::StringMember(arrow, "@HUDAnchor", path);
    item.hudSUIButtonOverride = JsonFields::StringMember(arrow, "@HUDSUIButtonOverride", path);
    item.xloc = JsonFields::FloatMember(arrow, "@xloc", path);
    item.yloc = JsonFields::FloatMember(arrow, "@yloc", path);
    return item;
}

// "TutorialArrow" is one arrow object or an array of them; absent means no arrow.
std::vector<TutorialArrowItem> ParseArrows(const Value& entry, const std::string& path) {
    std::vector<TutorialArrowItem> arrows;
    const Value* found = entry.Find("TutorialArrow");
    if (!found) return arrows;
    const std::string arrowPath = path + ".TutorialArrow";
    // Array elements carry their index in the path, as in "TutorialArrow[1]", while a single
    // object has none, so an error message also tells which form the file used.
    if (found->IsArray()) {
        size_t i = 0;
        for (const Value* arrow = found->First(); arrow; arrow = arrow->Next(), ++i)
            arrows.push_back(ParseTutorialArrow(*arrow, arrowPath + "[" + std::to_string(i) + "]"));
    } else {
        arrows.push_back(ParseTutorialArrow(*found, arrowPath));
    }
    return arrows;
}

// Each member is read in its own statement rather than inside the constructor call, because C++
// leaves the evaluation order of arguments open. With several bad members, the one reported is
// thus the first in this order.
TutorialItem ParseTutorialItem(const Value& entry, const std::string& path) {
    using namespace JsonFields;
    if (!entry.IsObject()) Fail(path, "a tutorial entry object", &entry);
    // Members in the order of the record's constructor.
    auto appear = static_cast<TutorialAppear>(IntMember(entry, "@tutorialAppear", path));
    auto dismiss = static_cast<DismissMethod>(IntMember(entry, "@dismissMethod", path));
    int world = IntMember(entry, "@world", path);
    int level = IntMember(entry, "@level", path);
    float xloc = FloatMember(entry, "@xloc", path);
    float yloc = FloatMember(entry, "@yloc", path);
    bool showOnce = BoolMember(entry, "@showsOnce", path);
    bool disableInput = BoolMember(entry, "@disableGameInput", path);
    bool fillSnake = BoolMember(entry, "@fillSnake", path);
    bool fillHorz = BoolMember(entry, "@fillHorz", path);
    bool fillBomb = BoolMember(entry, "@fillBomb", path);
    bool fillFirework = BoolMember(entry, "@fillFirework", path);
    std::string text = StringMember(entry, "@text", path);
    std::string art = StringMember(entry, "@useArtPrefab", path);
    std::vector<TutorialArrowItem> arrows = ParseArrows(entry, path);
    std::string sui = StringMember(entry, "@sui", path);
    return TutorialItem(appear, dismiss, world, level, xloc, yloc, showOnce, disableInput,
                        fillSnake, fillHorz, fillBomb, fillFirework, std::move(text),
                        std::move(art), std::move(arrows), std::move(sui));
}

}  // namespace

namespace {

// Whether the assets folder holds a file for `level` at all.
bool LevelFileExists(int level) {
    // Looks in the same two places as `JsonFields::ReadDataFile`: the plain path under the assets
    // folder, then the resource lookup.
    const std::string name = MapData::LevelResourceName(level);
    return engine::FileExists(engine::Application::AssetsPath() + "/" + name + ".json") ||
           !engine::Resources::ResolvePath(name).empty();
}

// "11-300" or "4, 7-9": levels in ascending order as ranges.
std::string LevelRanges(const std::vector<int>& levels) {
    // Needs ascending input without duplicates. For 4, 7, 8, 9 the first pass finds no successor
    // to 4 and writes "4"; the second moves `j` from 7 to 9 and writes ", 7-9"; `i` then passes
    // the end.
    std::string out;
    for (size_t i = 0; i < levels.size();) {
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(levels[i]);
        if (j > i) out += "-" + std::to_string(levels[j]);
        i = j + 1;
    }
    return out;
}

}  // namespace

void GlobalData::LoadLevelData() {
    if (DataLoaded) return;
    // A level without a file is not shipped yet: one line names them all. A file that is there
    // but cannot be used logs its own error.
    std::vector<int> present, missing;
    // Counting upwards keeps both lists ascending, which `LevelRanges` needs and which puts the
    // errors in level order.
    for (int level = 1; level <= LEVEL_COUNT; ++level)
        (LevelFileExists(level) ? present : missing).push_back(level);
    // Each file is read and checked on its own, so a few threads share the 300 of them (the
    // home scene's first frame waits for the catalogue); they end with the load. The errors
    // are logged afterwards, in level order.
    std::vector<MapData> parsed(present.size());
    std::vector<std::string> errors(present.size());
    // Chars instead of bools: `std::vector<bool>` packs its elements into shared bits, so threads
    // writing neighbouring flags would race.
    std::vector<char> loaded(present.size(), 0);
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic increment hands each index to exactly one thread, so no two write the same
        // slot of `parsed`, `errors` or `loaded`. A thread stops once its index reaches the end.
        for (size_t i = next++; i < present.size(); i = next++)
            loaded[i] = parsed[i].ReadLevel(present[i], errors[i]) ? 1 : 0;
    };
    // `hardware_concurrency` may return 0 when the count is unknown. The loop below then starts no
    // thread and the calling thread reads everything.
    const unsigned helpers = std::min(std::thread::hardware_concurrency(), 4u);
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is one of the workers: with 4 helpers, 3 threads are
    // started.
    for (unsigned t = 1; t < helpers; ++t) threads.emplace_back(work);
    work();
    // The joins must come before the slots are read below, and before the locals that `work`
    // captures by reference go out of scope.
    for (auto& thread : threads) thread.join();
    for (size_t i = 0; i < present.size(); ++i) {
        if (loaded[i])
            PreloadedMapData[present[i]] = std::move(parsed[i]);
        else
            engine::Log::Error(errors[i]);
    }
    if (!missing.empty())
        engine::Log::Warning("Level catalogue: " + std::to_string(PreloadedMapData.size()) +
                             " levels; no level file for levels " + LevelRanges(missing));
    DataLoaded = true;
}

// The pointer refers to the map's own entry. It survives the adding of other levels but not
// `Clear`.
const MapData* GlobalData::FindLevel(int level) {
    auto it = PreloadedMapData.find(level);
    return it == PreloadedMapData.end() ? nullptr : &it->second;
}

bool GlobalData::IsLevelPlayable(int level, std::string* error) {
    if (FindLevel(level)) return true;
    // Once the catalogue is loaded, absence from it is final: no file is read again, and `error`
    // keeps what it held.
    if (DataLoaded) return false;  // the catalogue logged why when it loaded
    // Before the load the file is read into a throwaway object, so the answer adds nothing to the
    // catalogue.
    MapData probe;
    if (!error) return probe.LoadData(level);
    return probe.ReadLevel(level, *error);
}

void GlobalData::ParseTutorialList(std::string_view text, std::vector<TutorialItem>& out,
                                   std::vector<std::string>& errors) {
    // Declared outside the `try` because `entries` points into it and is still used by the loop
    // below.
    JsonReader::Document parsed;
    const Value* entries = nullptr;
    try {
        JsonFields::ParseDocument(text, parsed);
        const Value& document = parsed.Root();
        if (!document.IsObject()) JsonFields::Fail("(root)", "an object", &document);
        const Value& list = JsonFields::ObjectMember(document, "TutorialList", "(root)");
        entries = &JsonFields::Member(list, "Tutorial", "TutorialList");
        if (!entries->IsArray()) JsonFields::Fail("TutorialList.Tutorial", "an array", entries);
    } catch (const DataFormatError& e) {
        // A fault in the outer structure ends the parse with a single error and leaves `out` as it
        // was.
        errors.push_back(e.what());
        return;
    }
    size_t i = 0;
    // `i` also counts the entries that fail, so the index in a message is the entry's position in
    // the file, not in `out`.
    for (const Value* entry = entries->First(); entry; entry = entry->Next(), ++i) {
        try {
            // The item is complete before it is appended, so an entry that throws leaves no
            // partial record.
            out.push_back(
                ParseTutorialItem(*entry, "TutorialList.Tutorial[" + std::to_string(i) + "]"));
        } catch (const DataFormatError& e) {
            errors.push_back(e.what());
        }
    }
}

bool GlobalData::LoadTutorial() {
    // An empty list counts as not loaded, so a file that yielded no entry is read again on the
    // next call.
    if (!lstTutorial.empty()) return true;
    std::string path;
    const engine::FileRead read =
        JsonFields::ReadDataFile(TUTORIAL_RESOURCE, MAX_TUTORIAL_FILE_BYTES, path);
    if (!read.text) {
        engine::Log::Error(std::string("Tutorial list ") + TUTORIAL_RESOURCE + " (" + path +
                           "): cannot be read: " + read.problem +
                           " (expected TutorialList.json under " +
                           engine::Application::AssetsPath() + ")");
        return false;
    }
    const std::optional<std::string>& text = read.text;
    std::vector<std::string> errors;
    ParseTutorialList(*text, lstTutorial, errors);
    for (const auto& error : errors) engine::Log::Error("Tutorial list " + path + ": " + error);
    return errors.empty();
}

void GlobalData::Clear() {
    // Catalogue and flag must be reset together: with `DataLoaded` still set, `LoadLevelData`
    // would return at once and every level would stay unavailable.
    PreloadedMapData.clear();
    DataLoaded = false;
    Level = 50;
    gameMode = PUZZLE_MODE;
    lstTutorial.clear();
}
