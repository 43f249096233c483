// Loading the level catalogue at the home scene: 300 level files parsed into the catalogue.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"

namespace {

// 300 level files made from the ten that ship, level n taking level ((n - 1) mod 10) + 1.
std::string MakeCatalogueOf300() {
    namespace fs = std::filesystem;
    const fs::path shipped = fs::path(LR_SOURCE_DIR) / "assets";
    const fs::path folder =
        fs::temp_directory_path() / ("lr-bench-levels-" + std::to_string(::getpid()));
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level) {
        const fs::path target = folder / (MapData::LevelResourceName(level) + ".json");
        fs::create_directories(target.parent_path());
        fs::copy_file(shipped / (MapData::LevelResourceName((level - 1) % 10 + 1) + ".json"),
                      target, fs::copy_options::overwrite_existing);
    }
    return folder.string();
}

void BM_LoadCatalogueOf300Levels(benchmark::State& state) {
    const std::string folder = MakeCatalogueOf300();
    const std::string previous = engine::Application::AssetsPath();
    engine::Application::SetAssetsPath(folder);
    for (auto _ : state) {
        GlobalData::Clear();
        GlobalData::LoadLevelData();
        benchmark::DoNotOptimize(GlobalData::PreloadedMapData.size());
    }
    if (GlobalData::PreloadedMapData.size() != 300) state.SkipWithError("levels left out");
    GlobalData::Clear();
    engine::Application::SetAssetsPath(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LoadCatalogueOf300Levels)->Unit(benchmark::kMillisecond);

void BM_ParseOneLevel(benchmark::State& state) {
    const std::string previous = engine::Application::AssetsPath();
    engine::Application::SetAssetsPath(std::string(LR_SOURCE_DIR) + "/assets");
    for (auto _ : state) {
        MapData map;
        benchmark::DoNotOptimize(map.LoadData(10));
    }
    engine::Application::SetAssetsPath(previous);
}
BENCHMARK(BM_ParseOneLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
