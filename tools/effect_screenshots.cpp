// Renders every lantern-power blast at its most visible moment through the real window path
// (run it with SDL_VIDEODRIVER=offscreen or under Xvfb): a full board, the loaded bubble given
// the powers, a shot straight up, and a frame taken while its effect plays.
// Usage: lantern-effect-screenshots [OUTPUT_FOLDER] (default: docs/effects of the source tree).
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/session/PlaySession.h"
#include "data/BubbleIDs.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "features/Effect.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"
#include "tools/ScreenshotWindow.h"

namespace {

// Ten rows of the four colours in a pattern without groups, one kid far up at the right so
// that the level goes on after the blast.
MapData FullBoard() {
    MapData level;
    level.isStartWithLeft = true;
    level.mapSizeY = 9;
    level.moves = 30;
    level.target = 1;
    level.targets = {1000, 2000, 3000};
    for (int y = 9; y >= 0; --y)
        for (int x = 0; x < (y % 2 != 0 ? 11 : 12); ++x) {
            const int colour = (x + 2 * y) % 4;
            level.bubbleData.push_back({x, y, colour, (x == 11 && y == 9) ? 51 : -1, -1});
        }
    return level;
}

struct Shot {
    const char* name;
    std::vector<int> powers;  // power kinds 5-8 put on the loaded bubble
    float seconds;            // after the kill list starts
};

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs/effects";
    std::filesystem::create_directories(out);
    auto window = OpenScreenshotWindow("lantern-effect-screenshots");
    if (!window) return 1;

    using namespace BubbleIDs;
    const Shot shots[] = {
        {"01-fire", {FIRE}, 0.35f},
        {"02-water", {WATER}, 0.7f},
        {"03-fire-water", {FIRE, WATER}, 1.05f},
        {"04-vine", {VINE}, 0.45f},
        {"05-fire-vine", {FIRE, VINE}, 1.0f},
        {"06-water-vine", {WATER, VINE}, 1.4f},
        {"07-fire-water-vine", {FIRE, WATER, VINE}, 3.5f},
        {"08-sun", {SUN}, 0.3f},
        {"09-fire-sun", {FIRE, SUN}, 0.95f},
        {"10-water-sun", {WATER, SUN}, 1.75f},
        {"11-fire-water-sun", {FIRE, WATER, SUN}, 1.55f},
        {"12-vine-sun", {VINE, SUN}, 1.15f},
        {"13-fire-vine-sun", {FIRE, VINE, SUN}, 3.65f},
        {"14-water-vine-sun", {WATER, VINE, SUN}, 3.6f},
        {"15-dragon", {FIRE, WATER, VINE, SUN}, 0.35f},
        {"15-dragon-sweeps", {FIRE, WATER, VINE, SUN}, 1.45f},
    };
    engine::DrawList frame;
    bool ok = true;
    for (const Shot& shot : shots) {
        PlaySession session(1, 11, FullBoard());
        auto snap = [&](const std::string& name) {
            session.world().BuildDrawList(frame);
            window->Present(frame);
            ok = window->SaveScreenshot(out + "/" + name + ".png") && ok;
        };
        session.WaitForStart();
        session.RunUntil([&] { return session.ReadyForShot(); }, 600);
        GameplayController* gc = session.controller();
        for (int kind : shot.powers) session.LoadPower(kind);
        session.RunUntil([] { return false; }, 30);
        if (std::string(shot.name) == "15-dragon") snap("15-dragon-aiming");
        session.Shoot(90);
        session.RunUntil([&] { return !gc->KillList.empty(); }, 600);
        session.RunUntil([] { return false; }, static_cast<int64_t>(shot.seconds * 60));
        snap(shot.name);
    }
    std::cout << "effect screenshots in " << out << "\n";
    return ok ? 0 : 1;
}
