// Writing the save store: the game flushes after a win, a setting or a level choice.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <filesystem>

#include "engine/Application.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"

using Utilities::PlayerPrefs;

namespace {

struct ScratchDataFolder {
    ScratchDataFolder()
        : previous(engine::Application::PersistentDataPath()),
          path((std::filesystem::temp_directory_path() /
                ("lr-bench-prefs-" + std::to_string(::getpid())))
                   .string()) {
        engine::Application::SetPersistentDataPath(path);
        PlayerPrefs::Unload();
    }
    ~ScratchDataFolder() {
        PlayerPrefs::Unload();
        engine::Application::SetPersistentDataPath(previous);
        std::filesystem::remove_all(path);
    }
    std::string previous;
    std::string path;
};

// About what a player who has seen every level holds: unlock, stars and best score of 300
// levels, plus settings and a few texts.
void FillThousandKeys() {
    for (int level = 1; level <= 300; ++level) {
        PlayerPrefs::SetBool(Keys::LevelUnlocked(level), true);
        PlayerPrefs::SetInt(Keys::LevelStar(level), level % 4);
        PlayerPrefs::SetInt(Keys::LevelHighScore(level), 1000 * level + 7);
    }
    for (int i = 0; i < 97; ++i) PlayerPrefs::SetString("note;" + std::to_string(i), "a:b\\c");
    PlayerPrefs::SetBool(Keys::Name(Keys::AUDIO_ENABLE), true);
    PlayerPrefs::SetBool(Keys::Name(Keys::MUSIC_ENABLE), false);
    PlayerPrefs::SetInt(Keys::Name(Keys::LAST_VISITED_LEVEL), 42);
}

void BM_FlushThousandKeys(benchmark::State& state) {
    ScratchDataFolder folder;
    FillThousandKeys();
    if (PlayerPrefs::Entries().size() != 1000) state.SkipWithError("expected 1000 keys");
    for (auto _ : state) PlayerPrefs::Flush();  // every flush rewrites the whole file
}
BENCHMARK(BM_FlushThousandKeys)->Unit(benchmark::kMillisecond);

void BM_LoadThousandKeys(benchmark::State& state) {
    ScratchDataFolder folder;
    FillThousandKeys();
    PlayerPrefs::Flush();
    for (auto _ : state) {
        PlayerPrefs::Unload();
        benchmark::DoNotOptimize(PlayerPrefs::HasKey("LevelStar-1"));
    }
}
BENCHMARK(BM_LoadThousandKeys)->Unit(benchmark::kMillisecond);

}  // namespace
