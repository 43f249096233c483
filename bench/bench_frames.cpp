// The frames of the level's end on SDL's software renderer, ticks included as the main loop
// runs them: the victory's throw-up of the remaining shots under the shower of confetti, and the
// win popup at rest (where only the cat and the rescued kid move behind the dimming panel).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/session/PlaySession.h"
#include "data/BubbleIDs.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "features/Bubble.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"

namespace {

// Ten rows of the four colours; the kid sits where a fire + water + vine shot straight up lands,
// so that the shot wins the level with 29 shots left to throw up.
MapData WinningBoard() {
    MapData md;
    md.isStartWithLeft = true;
    md.mapSizeY = 9;
    md.moves = 30;
    md.target = 1;
    md.targets = {1000, 2000, 3000};
    for (int y = md.mapSizeY; y >= 0; --y)
        for (int x = 0; x < (y % 2 ? 11 : 12); ++x)
            md.bubbleData.push_back({x, y, (x + 2 * y) % 4, (x == 6 && y == 1) ? 51 : -1, -1});
    return md;
}

struct EndOfLevel {
    EndOfLevel() {
        engine::Log::SetQuiet(true);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath("/tmp/lantern_bench_frames");
        engine::Sprites::Clear();
        engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
        platform::SdlOptions options;
        options.renderer = platform::RendererChoice::Software;
        options.vsync = false;
        window = platform::SdlPlatform::Create(options);
    }
    // A new level played to the moment its winning shot has resolved.
    void Win() {
        session = std::make_unique<PlaySession>(1, 11, WinningBoard());
        session->WaitForStart();
        session->RunUntil([&] { return session->ReadyForShot(); }, 1200);
        for (int kind : {BubbleIDs::FIRE, BubbleIDs::WATER, BubbleIDs::VINE})
            session->LoadPower(kind);
        session->Shoot(90);
        session->RunUntil([&] { return session->Ended(); }, 1200);
    }
    // One turn of the main loop: a tick, the draw list, and a present when it changed.
    void Frame() {
        session->Tick();
        session->world().BuildDrawList(current);
        if (!(current == last)) {
            std::swap(current, last);
            window->Present(last);
            if (window->presentStats().lastPixels > 0) ++presented;
        }
    }
    std::unique_ptr<platform::SdlPlatform> window;
    std::unique_ptr<PlaySession> session;
    engine::DrawList last, current;
    int presented = 0;
};

void BM_FrameVictoryThrowUpSoftware(benchmark::State& state) {
    EndOfLevel end;
    if (!end.window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    int frames = 0;
    std::vector<double> costs;  // each frame's, for the busiest ones
    for (auto _ : state) {
        if (!end.session || end.session->Finished()) {
            state.PauseTiming();
            end.Win();
            state.ResumeTiming();
        }
        const auto start = std::chrono::steady_clock::now();
        end.Frame();
        costs.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count());
        ++frames;
    }
    state.counters["presented_share"] = static_cast<double>(end.presented) / frames;
    std::sort(costs.begin(), costs.end());
    state.counters["frame_p99_us"] = costs[costs.size() * 99 / 100];
    state.counters["frame_max_us"] = costs.back();
}
BENCHMARK(BM_FrameVictoryThrowUpSoftware)->Unit(benchmark::kMicrosecond)->Iterations(2400);

void BM_FrameWinPopupAtRestSoftware(benchmark::State& state) {
    EndOfLevel end;
    if (!end.window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    end.Win();
    end.session->RunUntil([&] { return end.session->Finished(); }, 3000);
    for (int i = 0; i < 120; ++i) end.Frame();  // the popup's opening ends
    end.presented = 0;
    int frames = 0;
    for (auto _ : state) {
        end.Frame();
        ++frames;
    }
    state.counters["presented_share"] = static_cast<double>(end.presented) / frames;
}
BENCHMARK(BM_FrameWinPopupAtRestSoftware)->Unit(benchmark::kMicrosecond)->Iterations(1200);

}  // namespace
