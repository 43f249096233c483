// The costs of the largest blast: the tick that resolves fire + water + vine on a full board
// (the power step, the kill pass, the drop search and the start of every pop), and the frames
// that draw it on SDL's software renderer while its sweeps run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "app/session/PlaySession.h"
#include "data/BubbleIDs.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "platform/sdl/SdlPlatform.h"
#include "tests/board/BoardFixture.h"

using board_test::BoardFixture;

namespace {

// Every cell of a 15-row board, colours in turn; `hole` leaves cell (6, 7) free for the shot.
MapData FullBoard(bool hole) {
    MapData md;
    md.isStartWithLeft = true;
    md.mapSizeY = 14;
    md.moves = 30;
    md.target = 1;
    md.targets = {1000, 2000, 3000};
    for (int y = md.mapSizeY; y >= 0; --y)
        for (int x = 0; x < (y % 2 ? 11 : 12); ++x) {
            if (hole && x == 6 && y == 7) continue;
            md.bubbleData.push_back({x, y, (x + 2 * y) % 4, (x == 0 && y == 14) ? 51 : -1, -1});
        }
    return md;
}

void BM_TickResolvingFireWaterVineOnAFullBoard(benchmark::State& state) {
    const MapData level = FullBoard(true);
    size_t popped = 0, dropped = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto f = std::make_unique<BoardFixture>(level);
        Bubble* shot =
            f->MakeShot(0, f->CellWorld(6, 7), {0, 0.25f},
                        BubbleIDs::POWER_FIRE | BubbleIDs::POWER_WATER | BubbleIDs::POWER_VINE);
        state.ResumeTiming();
        f->board->AddFlyingBubble(shot, 6, 7);
        f->board->UpdateProcessList();
        f->board->UpdateWinLose();
        f->gc->StartSequence(f->gc->ExecuteBubbleLists());
        f->world.Tick(engine::InputFrame{});
        state.PauseTiming();
        popped = f->gc->KillList.size();
        dropped = f->gc->DropList.size();
        f.reset();
        state.ResumeTiming();
    }
    (void)popped;
    state.counters["dropped"] = static_cast<double>(dropped);
}
BENCHMARK(BM_TickResolvingFireWaterVineOnAFullBoard)->Unit(benchmark::kMicrosecond)->Iterations(40);

// One second of the blast at its fullest (the water and fire sweeps across seven rows), drawn
// frame by frame; the ticks between the frames are not counted.
void BM_FrameDrawingTheBlastSoftware(benchmark::State& state) {
    engine::Log::SetQuiet(true);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Sprites::Clear();
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    platform::SdlOptions options;
    options.renderer = platform::RendererChoice::Software;
    options.vsync = false;
    auto window = platform::SdlPlatform::Create(options);
    if (!window) {
        state.SkipWithError("the SDL backend did not start");
        return;
    }
    const MapData level = FullBoard(false);
    std::unique_ptr<PlaySession> session;
    int frame = 0;
    size_t items = 0;
    engine::DrawList list;
    for (auto _ : state) {
        if (session == nullptr || frame == 60) {
            state.PauseTiming();
            session = std::make_unique<PlaySession>(1, 3, level);
            session->WaitForStart();
            session->RunUntil([&] { return session->ReadyForShot(); }, 600);
            GameplayController* gc = session->controller();
            for (int kind : {BubbleIDs::FIRE, BubbleIDs::WATER, BubbleIDs::VINE})
                session->LoadPower(kind);
            session->Shoot(90);
            session->RunUntil([&] { return !gc->KillList.empty(); }, 600);
            session->RunUntil([] { return false; }, 150);  // the water sweep is under way
            frame = 0;
            state.ResumeTiming();
        }
        state.PauseTiming();
        session->Tick();
        state.ResumeTiming();
        session->world().BuildDrawList(list);
        window->Present(list);
        items = list.items.size();
        ++frame;
    }
    state.counters["drawn"] = static_cast<double>(items);
}
BENCHMARK(BM_FrameDrawingTheBlastSoftware)->Unit(benchmark::kMillisecond);

}  // namespace
