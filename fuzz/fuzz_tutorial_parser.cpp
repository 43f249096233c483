// Any bytes as the tutorial list: good entries load, bad ones are reported, nothing crashes.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "data/GlobalData.h"
#include "engine/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetQuiet(true);
    std::vector<TutorialItem> items;
    std::vector<std::string> errors;
    GlobalData::ParseTutorialList(std::string_view(reinterpret_cast<const char*>(data), size),
                                  items, errors);
    for (const auto& e : errors)
        if (e.empty()) std::abort();
    return 0;
}
