// Loading the level catalogue at the home scene: the 300 shipped level files parsed into the
// catalogue.
#include <benchmark/benchmark.h>

#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"

namespace {

void BM_LoadCatalogueOf300Levels(benchmark::State& state) {
    // The shipped catalogue itself.
    const std::string previous = engine::Application::AssetsPath();
    engine::Application::SetAssetsPath(std::string(LR_SOURCE_DIR) + "/assets");
    for (auto _ : state) {
        // Emptied in each iteration, so every pass times a load from nothing; the clearing is
        // timed as well.
        GlobalData::Clear();
        GlobalData::LoadLevelData();
        benchmark::DoNotOptimize(GlobalData::PreloadedMapData.size());
    }
    // Checks what the last iteration loaded, since a catalogue with levels missing would give a
    // time that looks too good.
    if (GlobalData::PreloadedMapData.size() != 300) state.SkipWithError("levels left out");
    GlobalData::Clear();
    // The assets path is shared by the whole process, so it is put back for the benchmarks that
    // follow.
    engine::Application::SetAssetsPath(previous);
}
BENCHMARK(BM_LoadCatalogueOf300Levels)->Unit(benchmark::kMillisecond);

void BM_ParseOneLevel(benchmark::State& state) {
    const std::string previous = engine::Application::AssetsPath();
    engine::Application::SetAssetsPath(std::string(LR_SOURCE_DIR) + "/assets");
    for (auto _ : state) {
        // A new map each pass keeps one parse from building on the last.
        MapData map;
        benchmark::DoNotOptimize(map.LoadData(10));
    }
    engine::Application::SetAssetsPath(previous);
}
BENCHMARK(BM_ParseOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
