// One tick of the real game scene, headless: while the launcher waits for a shot (the cat and the
// kids idle, the board settled), alone and with the draw list the window's main loop builds and
// compares after every tick (also with the caches cold, as between the window's ticks at rest);
// and the ticks of a shot from its release until the board rests.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/session/PlaySession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"

namespace {

struct SourceAssets {
    SourceAssets() {
        engine::Log::SetQuiet(true);
        engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
        engine::Application::SetPersistentDataPath("/tmp/lantern_bench_ticks");
        if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    }
};

// Level 3 with its opening played out, ready for the first shot.
struct ReadyLevel : SourceAssets {
    ReadyLevel() {
        session.WaitForStart();
        session.RunUntil([&] { return session.ReadyForShot(); }, 1200);
    }
    PlaySession session{3, 1};
};

void BM_GameSceneTickWaitingForAShot(benchmark::State& state) {
    ReadyLevel level;
    engine::World& world = level.session.world();
    for (auto _ : state) world.Tick({});
    state.counters["objects"] = static_cast<double>(world.objectCount());
}
BENCHMARK(BM_GameSceneTickWaitingForAShot)->Unit(benchmark::kMicrosecond);

// What the window's loop does each tick at rest before it decides that nothing needs presenting.
void BM_GameSceneTickAndDrawListWaitingForAShot(benchmark::State& state) {
    ReadyLevel level;
    engine::World& world = level.session.world();
    engine::DrawList last, current;
    int changed = 0;
    for (auto _ : state) {
        world.Tick({});
        world.BuildDrawList(current);
        if (!(current == last)) {
            std::swap(last, current);
            ++changed;
        }
    }
    state.counters["items"] = static_cast<double>(last.items.size());
    state.counters["changed_share"] =
        static_cast<double>(changed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameSceneTickAndDrawListWaitingForAShot)->Unit(benchmark::kMicrosecond);

// A straight shot up from the ready launcher to the next moment the board rests, per tick.
void BM_GameSceneTicksOfAShot(benchmark::State& state) {
    int64_t ticks = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto level = std::make_unique<ReadyLevel>();
        const int64_t before = level->session.frames();
        state.ResumeTiming();
        level->session.PlayShot(90);
        ticks += level->session.frames() - before;
        state.PauseTiming();
        level.reset();
        state.ResumeTiming();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["ticks_per_shot"] =
        static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GameSceneTicksOfAShot)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

namespace {
// The same tick and draw list with the caches cold, as at rest in a window, where the main loop
// sleeps most of every 16.7 ms and other work takes the caches meanwhile.
void BM_GameSceneTickAndDrawListWaitingForAShotCold(benchmark::State& state) {
    ReadyLevel level;
    engine::World& world = level.session.world();
    engine::DrawList last, current;
    std::vector<char> other(64 << 20, 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
        state.ResumeTiming();
        world.Tick({});
        world.BuildDrawList(current);
        if (!(current == last)) std::swap(last, current);
    }
    benchmark::DoNotOptimize(other.data());
}
BENCHMARK(BM_GameSceneTickAndDrawListWaitingForAShotCold)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(400);
}  // namespace
