// Plans the shots of the walk-through: plays a level headless with the autoplay bot, from the
// same seed the windowed game is started with, and prints each tap the bot made as window pixels
// (origin top left, 480 x 800): "swap X Y", "shoot X Y", "tap X Y" (a tutorial's message),
// "lantern X Y" (a lantern a tutorial points at) or "back", then "result win|lose". A windowed game
// that gets the same taps, each once the launcher is ready, plays the same level.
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
#include "persistence/PlayerPrefs.h"
#include "play/GameplayController.h"

namespace {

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

    std::vector<Autoplay::Choice> played;
    {
        // Gone before the second game, which starts from a fresh run's state again.
        UseTutorials(true);
        PlaySession session(level, seed);
        // Without lanterns: the plan prints aims and swaps only (and the tutorials' answers).
        Autoplay::PlayLevel(session, 200000, &played, false);
    }
    // The same shots again, from the same seed, printing each tap as it is made (the tutorials'
    // answers among them), on a fresh installation again: the first game has seen its tutorials.
    Utilities::PlayerPrefs::DeleteAll();
    UseTutorials(true);
    PlaySession again(level, seed);
    again.onTap = PrintTap;
    again.WaitForStart();
    for (const Autoplay::Choice& c : played) {
        again.RunUntil([&] { return again.AtRest() && again.ReadyForShot(); }, 20000);
        if (c.swapFirst) {
            again.TapSwap();
            again.RunUntil([&] { return again.ReadyForShot(); }, 600);
        }
        again.PlayShot(c.angle);
    }
    std::cout << "result " << again.Result() << "\n";
    std::filesystem::remove_all(data);
    return again.Result() == "win" ? 0 : 1;
}
