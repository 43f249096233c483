// Start-up of the window backend: SDL, the font, audio and every sprite of assets/art rasterised
// into the atlas, up to the first presented frame, off screen. Also the cost of one busy frame, and
// of a frame in which one small sprite moved, drawn whole or only where it changed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/Render.h"
#include "platform/sdl/SdlPlatform.h"

namespace {

void UseOffscreenDrivers() {
    engine::Log::SetQuiet(true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
}

engine::DrawList EveryArtSprite() {
    engine::DrawList list;
    list.world = {{0, 0, -10}, 5, engine::Color::FromBytes(30, 24, 48)};
    list.overlay = {{0, 0, 0}, 5, {}};
    for (int id = 0; id < engine::Sprites::Count(); ++id) {
        engine::DrawItem item;
        item.sprite = id;
        item.size = engine::Sprites::Size(id);
        item.m[4] = static_cast<float>(id % 6) - 2.5f;
        item.m[5] = 4.f - static_cast<float>(id / 6) * 0.5f;
        item.color = engine::Color::White();
        list.items.push_back(item);
    }
    return list;
}

// A dozen score labels in the overlay, outlined like the game's.
void AddLabels(engine::DrawList& list, int count) {
    for (int i = 0; i < count; ++i) {
        engine::DrawItem label;
        label.kind = engine::DrawItem::Kind::Text;
        label.layer = engine::RenderLayer::Overlay;
        label.text = static_cast<int>(list.texts.size());
        list.texts.push_back("Score " + std::to_string(i * 1250));
        label.fontSize = 0.35f;
        label.outline = true;
        label.m[5] = -4.5f + 0.4f * static_cast<float>(i);
        label.color = engine::Color::White();
        list.items.push_back(label);
    }
}

// The renderer each benchmark runs on: argument 0 is the GPU one (Mesa's software GL without a
// GPU), 1 is SDL's software renderer, the default on such a machine.
platform::SdlOptions OptionsFor(const benchmark::State& state) {
    platform::SdlOptions options;
    options.renderer =
        state.range(0) ? platform::RendererChoice::Software : platform::RendererChoice::Gpu;
    return options;
}

void BM_SdlStartupToFirstFrame(benchmark::State& state) {
    UseOffscreenDrivers();
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    const engine::DrawList list = EveryArtSprite();
    double rasterMs = 0;
    for (auto _ : state) {
        auto platform = platform::SdlPlatform::Create(OptionsFor(state));
        if (!platform) {
            state.SkipWithError("the SDL backend did not start");
            break;
        }
        platform->Present(list);
        rasterMs += platform->startupStats().rasterMs;
        state.PauseTiming();
        platform.reset();  // shutting SDL down is not part of start-up
        state.ResumeTiming();
    }
    state.counters["raster_ms"] = benchmark::Counter(rasterMs, benchmark::Counter::kAvgIterations);
    state.counters["sprites"] = engine::Sprites::Count();
}
BENCHMARK(BM_SdlStartupToFirstFrame)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The first frame of a start after the first run, on SDL's software renderer: every art sprite
// read from a filled raster cache (none rasterised) and a dozen labels rendered, on a backend
// made just before. Only the frame is timed.
void BM_SdlFirstFrameFromRasterCache(benchmark::State& state) {
    UseOffscreenDrivers();
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    const std::filesystem::path cache =
        std::filesystem::temp_directory_path() /
        ("lantern-bench-raster-cache-" + std::to_string(::getpid()));
    platform::SdlOptions options;
    options.renderer = platform::RendererChoice::Software;
    options.rasterCache = cache.string();
    engine::DrawList list = EveryArtSprite();
    AddLabels(list, 12);
    if (auto filling = platform::SdlPlatform::Create(options)) filling->Present(list);
    for (auto _ : state) {
        state.PauseTiming();
        auto platform = platform::SdlPlatform::Create(options);
        state.ResumeTiming();
        if (!platform) {
            state.SkipWithError("the SDL backend did not start");
            break;
        }
        platform->Present(list);
        state.PauseTiming();
        platform.reset();
        state.ResumeTiming();
    }
    std::error_code ec;
    std::filesystem::remove_all(cache, ec);
}
BENCHMARK(BM_SdlFirstFrameFromRasterCache)->Unit(benchmark::kMillisecond)->Iterations(10);

// A frame of 600 sprites and a dozen labels: mostly one atlas page, so few GPU calls.
void BM_SdlPresentBusyFrame(benchmark::State& state) {
    UseOffscreenDrivers();
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    platform::SdlOptions options = OptionsFor(state);
    options.vsync = false;  // measure the drawing, not the display's refresh
    auto platform = platform::SdlPlatform::Create(options);
    if (!platform) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    engine::DrawList list = EveryArtSprite();
    while (list.items.size() < 600) list.items.push_back(list.items[list.items.size() % 50]);
    AddLabels(list, 12);
    for (auto _ : state) platform->Present(list);
}
BENCHMARK(BM_SdlPresentBusyFrame)
    ->ArgName("software")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

// Every art sprite on SDL's software renderer, with one bubble-sized sprite moving a little each
// frame: argument 1 draws only the rectangles that changed, 0 the whole frame.
void BM_SdlPresentOneSpriteMoved(benchmark::State& state) {
    UseOffscreenDrivers();
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    platform::SdlOptions options;
    options.renderer = platform::RendererChoice::Software;
    options.vsync = false;
    options.partialFrames = state.range(0) != 0;
    auto platform = platform::SdlPlatform::Create(options);
    if (!platform) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    engine::DrawList list = EveryArtSprite();
    for (size_t i = 0; i < list.items.size(); ++i) list.items[i].order = i + 1;
    engine::DrawItem& moving = list.items[list.items.size() / 2];
    moving.size = {0.5f, 0.5f};
    platform->Present(list);
    int frame = 0;
    for (auto _ : state) {
        moving.m[4] = 0.05f * static_cast<float>(frame++ % 8);
        platform->Present(list);
    }
    const auto& stats = platform->presentStats();
    state.counters["partial_frames"] = static_cast<double>(stats.partialFrames);
    state.counters["pixels"] = static_cast<double>(stats.lastPixels);
}
BENCHMARK(BM_SdlPresentOneSpriteMoved)
    ->ArgName("partial")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
