// What play costs: one recomputation of the aiming trajectory on a full board, one choice of the
// autoplay bot there, and a whole level played by the bot, reported as ticks per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "play/ArrowController.h"
#include "play/GameplayController.h"

namespace {

void UseSourceAssets() {
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath("/tmp/lantern_bench_play");
    if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
}

// Twelve full rows of colours: every dot of the arrow has bubbles near it to test against.
MapData FullBoard() {
    std::string bubbles;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < (y % 2 ? 11 : 12); ++x) {
            if (!bubbles.empty()) bubbles += ",";
            bubbles += "{\"@typeID\": \"" + std::to_string((x / 2 + y) % 4) +
                       "\", \"@normalBubbleSubType\": \"" + (x == 5 && y == 11 ? "51" : "-1") +
                       "\", \"@grid_x\": \"" + std::to_string(x) + "\", \"@grid_y\": \"" +
                       std::to_string(y) + "\", \"@dataValue\": \"-1\"}";
        }
    const std::string zeros = "\"0,0,0,0,0,0\"";
    const std::string text =
        "{\"Level\": {\"@star1\": \"1000\", \"@star2\": \"2000\", \"@star3\": \"4000\", "
        "\"@remainingBubble\": \"30\", \"@giftBubbleDatabase\": \"5|-1|1\", \"@cannonRange\": " +
        zeros + ", \"@cannonFreq\": " + zeros + ", \"@cannonPinkChance\": " + zeros +
        ", \"@cannonPurpleChance\": " + zeros + ", \"@cannonGreenChance\": " + zeros +
        ", \"@cannonYellowChance\": " + zeros + ", \"@cannonBlueChance\": " + zeros +
        ", \"@cannonRedChance\": " + zeros +
        ", \"@randomRedChance\": \"1\", \"@randomBlueChance\": \"1\", \"@randomGreenChance\": "
        "\"1\", \"@randomYellowChance\": \"1\", \"@randomPurpleChance\": \"0\", "
        "\"@randomPinkChance\": \"0\", \"@bombFill\": \"0\", \"@horzFill\": \"0\", "
        "\"@snakeFill\": \"0\", \"@fireFill\": \"0\", \"@forcedFirstBubble\": \"0\", "
        "\"@forcedSecondBubble\": \"1\", \"Bubble\": [" +
        bubbles + "]}}";
    MapData data;
    data.LoadFromText(text);
    return data;
}

void BM_TrajectoryOnAFullBoard(benchmark::State& state) {
    UseSourceAssets();
    PlaySession session(1, 1, FullBoard());
    session.WaitForStart();
    ArrowController* arrow = session.controller()->_shootArrow;
    float angle = 30;
    for (auto _ : state) {
        arrow->gameObject()->SetRotation(angle);
        arrow->UpdateArrow(false);
        angle = angle >= 150 ? 30 : angle + 7;
        benchmark::DoNotOptimize(arrow->needExtend);
    }
}
BENCHMARK(BM_TrajectoryOnAFullBoard)->Unit(benchmark::kMicrosecond);

// One choice of the autoplay bot on a full board with the lanterns offered: some two hundred aims
// followed and weighed for both launcher colours.
void BM_BotChoiceOnAFullBoard(benchmark::State& state) {
    UseSourceAssets();
    PlaySession session(1, 1, FullBoard());
    session.WaitForStart();
    if (!session.RunUntil([&] { return session.ReadyForShot(); }, 2000)) {
        state.SkipWithError("the launcher was never ready for a shot");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(Autoplay::Choose(session, true).value);
}
BENCHMARK(BM_BotChoiceOnAFullBoard)->Unit(benchmark::kMicrosecond);

void BM_AutoplayLevel1(benchmark::State& state) {
    UseSourceAssets();
    int64_t ticks = 0;
    uint64_t seed = 1;
    for (auto _ : state) {
        PlaySession session(1, seed++);
        Autoplay::PlayLevel(session, 20000);
        ticks += session.frames();
    }
    state.counters["ticks_per_second"] =
        benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AutoplayLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
