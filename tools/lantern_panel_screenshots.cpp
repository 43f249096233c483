// Renders the lantern panel through the real window path (run it with SDL_VIDEODRIVER=offscreen
// or under Xvfb) on level 33, which has all four lanterns, with larger fill steps than its own so
// that the pictures come within a few shots: the lanterns filling as the bot plays, a full one
// glowing, and a shot carrying two powers in flight.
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

    // Long enough (36 shots) for the bot to fill a lantern before it wins.
    constexpr int LEVEL = 33;
    MapData level;
    std::string error;
    if (!level.LoadFromFile(LR_SOURCE_DIR "/assets/levels/json/Level_4_3.json", error)) {
        std::cerr << error << "\n";
        return 1;
    }
    level.bombFill = 0.34f;
    level.horzFill = 0.25f;
    level.snakeFill = 0.2f;
    level.fireFill = 0.5f;

    engine::DrawList frame;
    bool ok = true;
    PlaySession session(LEVEL, 3, level);
    auto snap = [&](const std::string& name) {
        session.world().BuildDrawList(frame);
        window->Present(frame);
        ok = window->SaveScreenshot(out + "/" + name) && ok;
    };
    session.WaitForStart();
    GameplayController* gc = session.controller();
    // The bot's plain shots until a lantern is full; the others rise on the way. The filling
    // picture is the last one before a lantern is full, or the first with three holding water.
    auto lanterns = [&](float atLeast) {
        int n = 0;
        for (int k = 1; k <= 4; ++k) n += gc->bottles->ByNumber(k).water->fillAmount >= atLeast;
        return n;
    };
    bool threeRising = false;
    for (int shot = 0; shot < 30 && session.Result() == "playing" && lanterns(Bottle::FULL) == 0;
         ++shot) {
        session.PlayShot(Autoplay::Choose(session).angle);
        session.RunUntil([] { return false; }, 60);
        if (threeRising || lanterns(Bottle::FULL) > 0) continue;
        snap("lanterns-filling.png");
        threeRising = lanterns(0.05f) >= 3;
    }
    if (session.Result() != "playing" || lanterns(Bottle::FULL) == 0) {
        std::cerr << "level " << LEVEL << " ended (" << session.Result()
                  << ") before a lantern was full; the pictures would show no glow\n";
        return 1;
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
