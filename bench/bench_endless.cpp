// The endless board's frame cost: one headless tick of a 200-bubble endless board while it sinks
// just above the danger line, where a long game spends its time.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "tests/board/EndlessBoardFixture.h"

using endless_test::EndlessBoardFixture;

namespace {

void BM_EndlessTick200(benchmark::State& state) {
    EndlessBoardFixture f;
    std::vector<std::string> rows;
    for (int y = 0; y < 20; ++y) {
        std::string row;
        for (int x = 0; x < 10; ++x) row += std::to_string(1 + (x + y) % 4) + " ";
        rows.push_back(row);
    }
    f.Build(rows);
    f.gc->gameStarted = true;
    int ticks = 0;
    for (auto _ : state) {
        if (ticks++ % 50 == 0) {
            state.PauseTiming();
            f.MoveRowTo(0, BubbleBoardEndless::BottomLimit + 0.1f);
            state.ResumeTiming();
        }
        f.world.Tick(engine::InputFrame{});
    }
    state.counters["bubbles"] = static_cast<double>(f.board->_bubbleList.size());
}
BENCHMARK(BM_EndlessTick200);

}  // namespace
