// Plans the shots of the walk-through: plays a level headless with the autoplay bot, from the
// same seed the windowed game is started with, and prints each tap the bot made as window pixels
// (origin top left, 480 x 800): "swap X Y" or "shoot X Y", then "result win|lose". A windowed
// game that gets the same taps, each once the launcher is ready, plays the same level.
//
// Usage: lantern-walkthrough-plan LEVEL SEED
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <vector>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "play/GameplayController.h"

namespace {

// The point PlaySession::Shoot presses for `angle`: on the aim line, in the aiming area.
engine::Vector2 AimPoint(PlaySession& session, float angle) {
    GameplayController* gc = session.controller();
    const engine::Vector3 L = gc->LoadedPosition->position();
    const float rad = angle * engine::Mathf::Deg2Rad;
    const engine::Vector3 dir{std::cos(rad), std::sin(rad), 0};
    engine::Vector3 p = L + dir * 2.f;
    for (float d : {2.5f, 2.0f, 3.0f, 1.5f, 3.5f, 1.0f}) {
        const engine::Vector3 q = L + dir * d;
        if (gc->touchableArea->OverlapPoint(q.xy()) && !gc->swapBubbleArea->OverlapPoint(q.xy())) {
            p = q;
            break;
        }
    }
    return session.ToScreen(p);
}

void PrintTap(const char* what, engine::Vector2 screen) {
    std::cout << what << " " << std::lround(screen.x) << " "
              << std::lround(engine::Screen::height() - screen.y) << "\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: lantern-walkthrough-plan LEVEL SEED\n";
        return 2;
    }
    const int level = std::atoi(argv[1]);
    const uint64_t seed = std::strtoull(argv[2], nullptr, 10);
    const auto data = std::filesystem::temp_directory_path() / "lantern-walkthrough-plan";
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data.string());
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    engine::Log::SetQuiet(true);

    PlaySession session(level, seed);
    std::vector<Autoplay::Choice> played;
    // Without lanterns: the plan prints aims and swaps only.
    Autoplay::PlayLevel(session, 200000, &played, false);
    // The same shots again, from the same seed, to read where each tap lands.
    PlaySession again(level, seed);
    again.WaitForStart();
    for (const Autoplay::Choice& c : played) {
        again.RunUntil([&] { return again.AtRest() && again.ReadyForShot(); }, 20000);
        if (c.swapFirst) {
            PrintTap("swap",
                     again.ToScreen(again.controller()->swapBubbleArea->gameObject()->position()));
            again.TapSwap();
            again.RunUntil([&] { return again.ReadyForShot(); }, 600);
        }
        PrintTap("shoot", AimPoint(again, c.angle));
        again.PlayShot(c.angle);
    }
    std::cout << "result " << again.Result() << "\n";
    std::filesystem::remove_all(data);
    return again.Result() == "win" ? 0 : 1;
}
