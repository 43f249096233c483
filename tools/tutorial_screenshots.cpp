// Renders the tutorials of the first levels as a player meets them, through the real window path
// (run it with SDL_VIDEODRIVER=offscreen or under Xvfb): each entry once its entrance has played.
// Usage: lantern-tutorial-screenshots [OUTPUT_FOLDER] (default: docs/ of the source tree).
#include <filesystem>
#include <iostream>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "features/TutorialController.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"

namespace {

// Waits for the next entry on screen and for its entrance (and the cat's) to have played.
bool WaitForEntry(PlaySession& s) {
    auto* t = TutorialController::instance;
    if (!s.RunUntil([&] { return t && t->HoldsPlay() && !t->ArrowTargets().empty(); }, 3000))
        return false;
    s.RunUntil([] { return false; }, 50);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs";
    const std::string data =
        (std::filesystem::temp_directory_path() / "lantern-tutorial-screenshots").string();
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data);
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    auto window = platform::SdlPlatform::Create();
    if (!window) return 1;

    engine::DrawList frame;
    bool ok = true;
    auto snap = [&](PlaySession& s, const std::string& name) {
        s.world().BuildDrawList(frame);
        window->Present(frame);
        ok = window->SaveScreenshot(out + "/" + name) && ok;
        std::cout << name << "\n";
    };
    for (int level : {1, 3, 5, 7}) {
        UseTutorials(true);  // again for each level: the list goes with the last world
        PlaySession s(level, 3);
        s.WaitForStart();
        const std::string stem = "tutorial-level" + std::to_string(level);
        if (!WaitForEntry(s)) {
            std::cerr << "level " << level << ": no tutorial came up\n";
            ok = false;
            continue;
        }
        snap(s, stem + ".png");
        // The entry of the first shot: answer the first, play the bot's first shot, look again.
        s.AnswerTutorial();
        const Autoplay::Choice plan = Autoplay::Choose(s);
        if (plan.swapFirst) s.TapSwap();
        s.PlayShot(plan.angle);
        // A purchase entry holds the first shot back until the store opens: nothing new then.
        if (s.controller()->SHOOT_COUNT == 0) continue;
        if (TutorialController::instance->HoldsPlay() || WaitForEntry(s))
            snap(s, stem + "-first-throw.png");
    }
    return ok ? 0 : 1;
}
