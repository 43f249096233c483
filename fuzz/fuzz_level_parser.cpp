// Any bytes as a level file: the parser either loads a level whose numbers the board can use or
// reports why not; it never crashes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "data/BubbleIDs.h"
#include "data/JsonReader.h"
#include "data/MapData.h"
#include "engine/Log.h"

namespace {

// Our JSON reader accepts exactly what a reference reader accepts. Texts holding a number too
// large for a double are not compared: the reference reader stops there, while we keep a
// number's text and never convert it.
void CompareWithReferenceReader(std::string_view text) {
    // The reference reader takes a NUL byte for the end of the text.
    text = text.substr(0, text.find('\0'));
    JsonReader::Document ours;
    std::string reason;
    const bool accepted = ours.Parse(text, reason);
    bool reference = true;
    try {
        (void)nlohmann::json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::out_of_range&) {
        return;
    } catch (const nlohmann::json::exception&) {
        reference = false;
    }
    // The reference reader has no nesting limit; ours stops at 64.
    if (accepted != reference && reason.find("nested too deep") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    std::string_view text(reinterpret_cast<const char*>(data), size);
    CompareWithReferenceReader(text);
    MapData map;
    std::string error;
    if (!map.LoadFromText(text, &error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (map.canon.size() != 6) std::abort();
    for (const auto& b : map.bubbleData) {
        if (b[0] < 0 || b[0] >= MapData::GRID_COLUMNS || b[1] < 0 || b[1] > map.mapSizeY)
            std::abort();
        // What the board does with each entry: resolve a random identifier from its set.
        const int value = BubbleIDs::isRandomID(b[2]) ? b[2] : b[4];
        if (BubbleIDs::isRandomID(value)) {
            const size_t set = static_cast<size_t>(BubbleIDs::RandomSetIndex(value));
            if (set >= map.randomlist.size() || map.randomlist[set].empty()) std::abort();
            BubbleIDs::GetRandomNormalBubble(value, map.randomlist);
        }
    }
    return 0;
}
