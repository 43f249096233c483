// Renders the booster bar through the real window path (run it with SDL_VIDEODRIVER=offscreen or
// under Xvfb): level 10 (two lanterns beside the launcher) at the start with a few boosters owned
// and some run out, then with a rainbow loaded, super aim's hint on the board and super swap's
// third slot; and a level holding death and lantern-drain bubbles, whose anti boosters take the
// dragon egg's place. Usage: lantern-booster-screenshots [OUTPUT_FOLDER] (default: docs/ of the
// source tree).
#include <iostream>

#include "app/session/PlaySession.h"
#include "tools/ScreenshotWindow.h"

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs";
    auto window = OpenScreenshotWindow("lantern-booster-screenshots");
    if (!window) return 1;
    using namespace Configurations;

    bool ok = true;
    auto snap = [&](PlaySession& s, const std::string& name) {
        s.RunUntil([] { return false; }, 40);
        ok = SaveScreenshot(*window, s.world(), out + "/" + name) && ok;
    };
    GiveBoosters({{RAINBOW, 3}, {SUPERAIM, 1}, {SUPERSWAP, 12}, {DRAGONEGG, 0}});
    {
        PlaySession s(10, 3);
        s.WaitForStart();
        s.RunUntil([&] { return s.ReadyForShot(); }, 600);
        snap(s, "boosters-bar.png");
        s.UseBooster(SUPERSWAP);
        s.UseBooster(SUPERAIM);
        s.UseBooster(RAINBOW);
        snap(s, "boosters-rainbow-loaded.png");
    }
    GiveBoosters({{ANTI_DEATH, 1}, {ANTI_LATERNDRAIN, 2}, {ANTI_BADBOON, 0}});
    MapData bad;
    std::string error;
    if (!bad.LoadFromFile(LR_SOURCE_DIR "/tests/fixtures/boosters/bad.json", error)) {
        std::cerr << error << "\n";
        return 1;
    }
    PlaySession s(1, 3, std::move(bad));
    s.WaitForStart();
    s.RunUntil([&] { return s.ReadyForShot(); }, 600);
    snap(s, "boosters-anti.png");
    std::cout << "booster screenshots in " << out << "\n";
    return ok ? 0 : 1;
}
