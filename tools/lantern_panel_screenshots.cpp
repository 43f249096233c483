// Renders the lantern panel through the real window path (run it with SDL_VIDEODRIVER=offscreen
// or under Xvfb) on a level that sets all four fill steps: the lanterns filling after a few shots,
// a full one glowing, and a shot carrying two powers in flight.
// Usage: lantern-panel-screenshots [OUTPUT_FOLDER] (default: docs/ of the source tree).
#include <filesystem>
#include <iostream>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "features/Bottle.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"
#include "tools/ScreenshotWindow.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs";
    auto window = OpenScreenshotWindow("lantern-panel-screenshots");
    if (!window) return 1;

    MapData level;
    std::string error;
    if (!level.LoadFromFile(LR_SOURCE_DIR "/assets/levels/json/Level_1_8.json", error)) {
        std::cerr << error << "\n";
        return 1;
    }
    level.bombFill = 0.34f;
    level.horzFill = 0.25f;
    level.snakeFill = 0.2f;
    level.fireFill = 0.5f;

    engine::DrawList frame;
    bool ok = true;
    PlaySession session(8, 3, level);
    auto snap = [&](const std::string& name) {
        session.world().BuildDrawList(frame);
        window->Present(frame);
        ok = window->SaveScreenshot(out + "/" + name) && ok;
    };
    session.WaitForStart();
    GameplayController* gc = session.controller();
    // The bot's plain shots until a lantern is full; the others have risen on the way.
    for (int shot = 0; shot < 25 && session.Result() == "playing"; ++shot) {
        bool full = false;
        for (int n = 1; n <= 4; ++n)
            full = full || gc->bottles->ByNumber(n).water->fillAmount >= Bottle::FULL;
        if (full) break;
        session.PlayShot(Autoplay::Choose(session).angle);
        if (shot == 2) snap("lanterns-filling.png");
    }
    session.RunUntil([] { return false; }, 50);
    snap("lanterns-full-glow.png");

    // Two lanterns on one shot: fill a second one as a coin refill would, tap both, then shoot.
    for (int colour : {1, 0}) gc->UpdateBottleStatus(colour, true);
    session.RunUntil([] { return false; }, 10);
    for (int colour : {1, 0}) session.TapLantern(colour);
    session.RunUntil([&] { return session.ReadyForShot(); }, 600);
    snap("lanterns-two-powers-loaded.png");
    session.Shoot(100);
    session.RunUntil([&] { return !gc->_flyingBubbles.empty(); }, 120);
    session.RunUntil([] { return false; }, 9);
    snap("lanterns-two-powers-shot.png");
    std::cout << "lantern panel screenshots in " << out << "\n";
    return ok ? 0 : 1;
}
