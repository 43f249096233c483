// Renders level 1 as a player sees it through the real window path (run it with
// SDL_VIDEODRIVER=offscreen or under Xvfb): the intro, aiming, bubbles dropping after a pop, and
// the win under way and its popup; then the tall levels 8 and 10 at their start and after five
// shots. Usage: lantern-screenshots [OUTPUT_FOLDER] (default: docs/ of the source tree).
#include <filesystem>
#include <iostream>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"
#include "tools/ScreenshotWindow.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs";
    auto window = OpenScreenshotWindow("lantern-screenshots");
    if (!window) return 1;

    engine::DrawList frame;
    bool ok = true;
    auto snapOf = [&](PlaySession& played, const std::string& name) {
        played.world().BuildDrawList(frame);
        window->Present(frame);
        ok = window->SaveScreenshot(out + "/" + name) && ok;
    };
    // A tall level when play begins and once five of the bot's shots have settled.
    for (int level : {8, 10}) {
        PlaySession tall(level, 3);
        tall.WaitForStart();
        tall.RunUntil([&] { return tall.ReadyForShot(); }, 600);
        const std::string stem = "level" + std::to_string(level);
        snapOf(tall, stem + "-start.png");
        for (int shot = 0; shot < 5 && tall.Result() == "playing"; ++shot)
            tall.PlayShot(Autoplay::Choose(tall).angle);
        tall.RunUntil([&] { return tall.AtRest() && tall.ReadyForShot(); }, 2000);
        snapOf(tall, stem + "-five-shots.png");
    }

    PlaySession session(1, 3);
    auto snap = [&](const std::string& name) { snapOf(session, name); };

    session.RunUntil([] { return false; }, 20);
    snap("level1-intro.png");

    session.WaitForStart();
    session.RunUntil([&] { return session.ReadyForShot(); }, 600);
    GameplayController* controller = session.controller();
    // Press in the aiming area and drag, as a finger would, towards the upper right.
    const engine::Vector2 press =
        session.ToScreen(controller->LoadedPosition->position() + engine::Vector3(0.9f, 2.2f, 0));
    session.Tick({{{engine::InputEventType::PointerDown, press}}});
    for (int i = 0; i < 6; ++i)
        session.Tick({{{engine::InputEventType::PointerMove, {press.x + i, press.y}}}});
    snap("level1-aiming.png");
    session.Tick({{{engine::InputEventType::PointerUp, {press.x + 5, press.y}}}});
    session.RunUntil([&] { return session.AtRest() && session.ReadyForShot(); }, 600);

    // The bot's shots until one cuts bubbles loose, caught while they fall.
    for (int shot = 0; shot < 20 && session.Result() == "playing"; ++shot) {
        session.Shoot(Autoplay::Choose(session).angle);
        session.RunUntil(
            [&] { return !controller->DropList.empty() || !controller->KillList.empty(); }, 300);
        if (!controller->DropList.empty()) {
            session.RunUntil([] { return false; }, 30);
            snap("level1-pop.png");
            break;
        }
        session.RunUntil([&] { return session.AtRest() && session.ReadyForShot(); }, 2000);
    }

    // The bot plays on; the win is caught under way: the shower over the words and the score
    // counting, then the popup's second star bursting.
    while (!controller->gameEnded && session.Result() == "playing") {
        session.RunUntil([&] { return session.ReadyForShot() || controller->gameEnded; }, 2000);
        if (controller->gameEnded) break;
        session.Shoot(Autoplay::Choose(session).angle);
        session.RunUntil([&] { return controller->gameEnded || session.AtRest(); }, 2000);
    }
    session.RunUntil([&] { return controller->FinishGameAnimator->IsPlaying(); }, 3000);
    session.RunUntil([] { return false; }, 75);
    snap("level1-win-words.png");
    session.RunUntil([&] { return controller->StarDisplay[1]->activeSelf(); }, 1000);
    session.RunUntil([] { return false; }, 12);
    snap("level1-win-stars.png");
    session.RunUntil([&] { return session.Finished(); }, 2000);
    session.RunUntil([] { return false; }, 60);
    snap("level1-win.png");
    std::cout << "level 1: " << session.Result() << ", screenshots in " << out << "\n";
    return ok ? 0 : 1;
}
