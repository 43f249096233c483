// Plans the shots of the walk-through: plays a level headless with the autoplay bot, from the
// same seed the windowed game is started with, and prints each tap the bot made as window pixels
// (origin top left, 480 x 800): "swap X Y", "shoot X Y", "tap X Y" (a tutorial's message),
// "lantern X Y" (a lantern a tutorial points at) or "back", then "result win|lose". A windowed game
// that gets the same taps, each once the launcher is ready, plays the same level.
//
// With --keys it plans for a player with the keyboard alone, whose aim turns in whole degrees
// from straight up: the bot's every angle is rounded to a whole degree as it plays, and the plan
// says "swap", "shoot ANGLE" (the keys turn the aim there first), "tap" (a key that answers a
// tutorial's message) and "lantern" (a lantern a tutorial points at, where the ring starts); a
// level whose tutorial waits for a purchase cannot be planned so.
//
// Usage: lantern-walkthrough-plan LEVEL SEED [--keys]
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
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

// What a keyboard player does for each tap of the session, or false for a tap no key makes.
bool PrintKey(const char* what, float angle) {
    const std::string w = what;
    if (w == "swap" || w == "tap" || w == "lantern") {
        std::cout << w << "\n";
    } else if (w == "shoot") {
        std::cout << "shoot " << std::lround(angle) << "\n";
    } else {
        std::cout << "unplannable " << w << "\n";
        return false;
    }
    return true;
}

// Autoplay::PlayLevel without lanterns, each angle rounded to the whole degree keys can aim at.
void PlayInWholeDegrees(PlaySession& session, int64_t maxFrames,
                        std::vector<Autoplay::Choice>& played) {
    if (!session.RunUntil([&] { return session.Started() || session.Finished(); }, maxFrames))
        return;
    while (!session.Finished() && session.frames() < maxFrames) {
        if (!session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); },
                              maxFrames - session.frames()) ||
            session.Finished())
            break;
        Autoplay::Choice c = Autoplay::Choose(session);
        c.angle = std::round(c.angle);
        if (c.swapFirst) {
            session.TapSwap();
            session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); },
                             maxFrames - session.frames());
        }
        played.push_back(c);
        if (!session.PlayShot(c.angle, maxFrames - session.frames())) break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool keys = argc == 4 && std::string(argv[3]) == "--keys";
    if (argc != 3 && !keys) {
        std::cerr << "usage: lantern-walkthrough-plan LEVEL SEED [--keys]\n";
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
        if (keys)
            PlayInWholeDegrees(session, 200000, played);
        else
            Autoplay::PlayLevel(session, 200000, &played, false);
    }
    // The same shots again, from the same seed, printing each tap as it is made (the tutorials'
    // answers among them), on a fresh installation again: the first game has seen its tutorials.
    Utilities::PlayerPrefs::DeleteAll();
    UseTutorials(true);
    PlaySession again(level, seed);
    float angle = 90;  // of the shot being planned, for the keys' "shoot ANGLE"
    bool plannable = true;
    if (keys)
        again.onTap = [&](const char* what, engine::Vector2) {
            plannable = PrintKey(what, angle) && plannable;
        };
    else
        again.onTap = PrintTap;
    again.WaitForStart();
    for (const Autoplay::Choice& c : played) {
        angle = c.angle;
        again.RunUntil([&] { return again.AtRest() && again.ReadyForShot(); }, 20000);
        if (c.swapFirst) {
            again.TapSwap();
            again.RunUntil([&] { return again.ReadyForShot(); }, 600);
        }
        again.PlayShot(c.angle);
    }
    std::cout << "result " << again.Result() << "\n";
    std::filesystem::remove_all(data);
    return again.Result() == "win" && plannable ? 0 : 1;
}
