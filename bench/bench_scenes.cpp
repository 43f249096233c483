// The scenes around the level: a frame of the level map while it scrolls with inertia on SDL's
// software renderer, the map at rest (which presents nothing), and the transitions home -> map
// and map -> game scene (through the transition scene), each from the tap to the first frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
#include "scenes/SceneRegistry.h"

namespace {

using engine::InputEventType;

// A fresh save folder with the first `unlocked` levels open, the art loaded, every scene known.
struct SceneBench {
    explicit SceneBench(int unlocked) {
        engine::Log::SetQuiet(true);
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        const auto data = std::filesystem::temp_directory_path() / "lantern-bench-scenes";
        std::filesystem::remove_all(data);
        engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath(data.string());
        Utilities::PlayerPrefs::Unload();
        if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
        engine::Random::InitState(5);
        for (int level = 2; level <= unlocked; ++level)
            Utilities::PlayerPrefs::SetBool(Keys::LevelUnlocked(level), true);
        RegisterGameScenes(world);
    }
    void OpenMap() {
        BranchPairSetup::ResetAllValue();
        world.LoadScene("LevelSelect");
        for (int i = 0; i < 120; ++i) world.Tick({});
    }
    engine::World world;
};

std::unique_ptr<platform::SdlPlatform> SoftwareWindow() {
    platform::SdlOptions options;
    options.renderer = platform::RendererChoice::Software;
    options.vsync = false;
    return platform::SdlPlatform::Create(options);
}

// One frame as the main loop makes it: a tick, the draw list, and a present when it changed.
struct Frames {
    engine::DrawList last, current;
    int presented = 0;
    void Run(engine::World& world, platform::SdlPlatform& window, engine::InputFrame input = {}) {
        world.Tick(input);
        world.BuildDrawList(current);
        if (presented == 0 || !(current == last)) {
            std::swap(last, current);
            window.Present(last);
            ++presented;
        }
    }
};

void BM_MapFrameScrollingWithInertia(benchmark::State& state) {
    SceneBench bench(150);
    auto window = SoftwareWindow();
    if (!window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    bench.OpenMap();
    Frames frames;
    // Flicks up and down in turn (argument 0), each leaving a speed of 0.2 per tick that dies
    // out, or always up (1), rebuilding the sections under the clouds every screen or so.
    const bool oneWay = state.range(0) != 0;
    float direction = oneWay ? 1 : -1;
    int flicks = 0, drag = 0;
    for (auto _ : state) {
        auto* map = LevelSelectController::instance;
        engine::InputFrame input;
        if (drag > 0) {
            const float y = 300 + direction * 20.f * static_cast<float>(7 - drag);
            input.events.push_back({drag == 7   ? InputEventType::PointerDown
                                    : drag == 1 ? InputEventType::PointerUp
                                                : InputEventType::PointerMove,
                                    {240, y}});
            --drag;
        } else if (map && map->velocity == 0 && LevelSelectController::FinishedSetup) {
            if (!oneWay) direction = -direction;
            drag = 7;
            ++flicks;
        }
        frames.Run(bench.world, *window, input);
    }
    state.counters["flicks"] = flicks;
    state.counters["rebuilds"] = BranchPairSetup::LoadCounter;
    state.counters["presented"] = frames.presented;
}
BENCHMARK(BM_MapFrameScrollingWithInertia)
    ->ArgName("oneway")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3000);

// A map at rest: every tick builds its draw list and finds nothing to present.
void BM_MapAtRest(benchmark::State& state) {
    SceneBench bench(40);
    auto window = SoftwareWindow();
    if (!window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    bench.OpenMap();
    Frames frames;
    for (int i = 0; i < 60; ++i) frames.Run(bench.world, *window);  // the fade-in ends
    const int before = frames.presented;
    for (auto _ : state) frames.Run(bench.world, *window);
    state.counters["presented"] = frames.presented - before;
}
BENCHMARK(BM_MapAtRest)->Unit(benchmark::kMicrosecond);

// From the tap to the first presented frame of the next scene, ticks back to back (a display
// adds 16.7 ms for each tick counted in "ticks").
void Transition(benchmark::State& state, bool toGame) {
    SceneBench bench(20);
    auto window = SoftwareWindow();
    if (!window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    int ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Frames frames;
        if (toGame) {
            bench.OpenMap();
            LevelSelectController::QueuedLevel = 1;
        } else {
            bench.world.LoadScene("HomeScene");
            for (int i = 0; i < 3; ++i) bench.world.Tick({});
        }
        frames.Run(bench.world, *window);
        state.ResumeTiming();
        const char* target = toGame ? "GameScene" : "LevelSelect";
        if (toGame)
            LevelSelectController::instance->PlayGame();
        else
            HomeScene::home->PlayHome();
        ticks = 0;
        // The play button's own 0.5 s on the map is its animation, not the load: skip to it.
        if (toGame)
            while (bench.world.activeSceneName() == "LevelSelect") bench.world.Tick({});
        while (bench.world.activeSceneName() != target) {
            frames.Run(bench.world, *window);
            ++ticks;
        }
        frames.Run(bench.world, *window);
        ++ticks;
    }
    state.counters["ticks"] = ticks;
}

void BM_TransitionHomeToMap(benchmark::State& state) {
    Transition(state, false);
}
BENCHMARK(BM_TransitionHomeToMap)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_TransitionMapToGameScene(benchmark::State& state) {
    Transition(state, true);
}
BENCHMARK(BM_TransitionMapToGameScene)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
