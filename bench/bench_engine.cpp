// Frame cost of the engine: one headless tick of a busy scene, and building its draw list.
#include <benchmark/benchmark.h>

#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

namespace {

struct Spinner : Component {
    // Turning a group's root also moves the nine parts under it, so their world positions change
    // every tick.
    void Update() override { gameObject()->SetLocalRotation(gameObject()->localRotation() + 1.f); }
};

// Never finishes, so each started sequence stays running for the whole benchmark; the two moves
// cancel, keeping the part near its starting place.
Sequence Bob(SceneObject* o) {
    for (;;) {
        o->Translate({0, 0.01f, 0});
        co_await Wait(0.1f);
        o->Translate({0, -0.01f, 0});
        co_await NextFrame{};
    }
}

// 2,000 objects in small trees; 600 draw a sprite, 300 run a sequence, 200 run an Update.
void BuildBusyScene(World& w) {
    Sprites::Clear();
    for (int i = 0; i < 200; ++i) {
        auto* root = w.CreateObject("group");
        root->SetLocalPosition({(i % 12) * 0.5f - 3, (i / 12) * 0.4f - 4, 0});
        root->AddComponent<Spinner>();
        for (int j = 0; j < 9; ++j) {
            auto* child = w.CreateObject("part", root);
            child->SetLocalPosition({0.1f * j, 0, 0});
            // Numbers the parts 0 to 1799 across all groups: group 66 starts at 594, so its first
            // six parts are the last to get a sprite. Parts below 300 get both a sprite and a
            // sequence.
            const int n = i * 9 + j;
            if (n < 600) child->AddComponent<SpriteRenderer>()->sortingOrder = n % 7;
            if (n < 300) child->StartSequence(Bob(child));
        }
    }
}

void BM_HeadlessTickBusyScene(benchmark::State& state) {
    World w;
    BuildBusyScene(w);
    DrawList list;
    for (auto _ : state) {
        w.Tick({});
        w.BuildDrawList(list);
        benchmark::DoNotOptimize(list.items.data());
    }
    // Read after the loop, so the counters describe the scene as the last iteration left it.
    state.counters["objects"] = static_cast<double>(w.objectCount());
    state.counters["drawn"] = static_cast<double>(list.items.size());
    state.counters["sequences"] = static_cast<double>(w.runningSequences());
}
BENCHMARK(BM_HeadlessTickBusyScene)->Unit(benchmark::kMicrosecond);

void BM_CompareUnchangedDrawLists(benchmark::State& state) {
    World w;
    BuildBusyScene(w);
    DrawList a, b;
    w.BuildDrawList(a);
    w.BuildDrawList(b);
    // No tick separates the two builds, so there should be no early difference to end the
    // comparison.
    for (auto _ : state) benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareUnchangedDrawLists)->Unit(benchmark::kMicrosecond);

}  // namespace
