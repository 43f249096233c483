// A whole level played headless from fuzzed bytes: the level file is everything before the last
// NUL byte, and each byte after it is one shot (its angle from 10 to 170 degrees; a byte of 255
// swaps the launcher instead). Whatever the file and the shots, a level the loader accepts plays
// without a crash, and within bounded ticks.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/session/PlaySession.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "fuzz/ScratchFolder.h"

namespace {

constexpr size_t MAX_SHOTS = 6;
// Enough for the intro, for a shot to settle and for most of an end sequence; a level that keeps
// running past these is stopped, not waited for, so that each input stays quick to run.
constexpr int64_t START_TICKS = 900;
constexpr int64_t SHOT_TICKS = 600;
constexpr int64_t END_TICKS = 600;

void SetUp() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Log::SetQuiet(true);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(FuzzScratchFolder("lr-fuzz-play-"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SetUp();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.rfind('\0');
    const std::string_view levelText = input.substr(0, cut);
    const std::string_view shots =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1, MAX_SHOTS);

    MapData map;
    if (!map.LoadFromText(levelText)) return 0;
    PlaySession session(1, 7, std::move(map));
    if (!session.WaitForStart(START_TICKS)) return 0;
    for (const char shot : shots) {
        if (session.Finished()) break;
        const auto byte = static_cast<unsigned char>(shot);
        if (byte == 255) {
            session.TapSwap();
            session.Tick();
            continue;
        }
        if (!session.PlayShot(10.0f + static_cast<float>(byte % 161), SHOT_TICKS)) break;
    }
    session.RunUntil([&] { return session.Finished(); }, END_TICKS);
    return 0;
}
