// The board's frame costs: the contact test of a flying shot against a full board, and one
// headless tick of level 10 at rest and while most of it drops.
#include <benchmark/benchmark.h>

#include "engine/Application.h"
#include "features/Bubble.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;

namespace {

// 300 bubbles in alternating rows of 12 and 11, colours in turn.
MapData FullBoard() {
    MapData md;
    md.isStartWithLeft = true;
    md.mapSizeY = 26;
    int n = 0;
    for (int y = md.mapSizeY; y >= 0 && n < 300; --y)
        for (int x = 0; x < (y % 2 ? 11 : 12) && n < 300; ++x, ++n)
            md.bubbleData.push_back({x, y, n % 4, 0, -1});
    return md;
}

MapData Level10() {
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    MapData md;
    md.LoadData(10);
    return md;
}

void BM_ContactTest300(benchmark::State& state) {
    BoardFixture f(FullBoard());
    // Beside the board at the height of its lowest row: every bubble is tested, none is met.
    const engine::Vector3 probe{100, f.board->lowestBubblePos, 0};
    for (auto _ : state) benchmark::DoNotOptimize(f.board->MeetAnyBubble(probe, true, nullptr));
    state.counters["bubbles"] = static_cast<double>(f.board->_bubbleList.size());
}
BENCHMARK(BM_ContactTest300);

void BM_TickLevel10AtRest(benchmark::State& state) {
    BoardFixture f(Level10());
    f.gc->gameStarted = true;
    for (auto _ : state) f.world.Tick(engine::InputFrame{});
    state.counters["bubbles"] = static_cast<double>(f.board->_bubbleList.size());
}
BENCHMARK(BM_TickLevel10AtRest);

// Every bubble of the board falls at once, as after a large drop.
void BM_TickLevel10DuringDrop(benchmark::State& state) {
    const MapData level = Level10();
    std::unique_ptr<BoardFixture> f;
    int ticks = 0;
    size_t dropped = 0;
    for (auto _ : state) {
        if (f == nullptr || ticks == 90) {
            state.PauseTiming();
            f = std::make_unique<BoardFixture>(level);
            f->board->DropEveryThing();
            dropped = f->gc->DropList.size();
            for (Bubble* b : f->gc->DropList) f->gc->StartSequence(b->Drop({}, -1));
            ticks = 0;
            state.ResumeTiming();
        }
        f->world.Tick(engine::InputFrame{});
        ++ticks;
    }
    state.counters["dropping"] = static_cast<double>(dropped);
}
BENCHMARK(BM_TickLevel10DuringDrop);

}  // namespace
