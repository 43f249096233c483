#include "app/GameApp.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include <unistd.h>

#include "ads/MySdkManager.h"
#include "app/commands/PlayCommands.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/WinRecord.h"
#include "platform/PlatformModule.h"
#include "platform/headless/HeadlessPlatform.h"
#include "scenes/SceneRegistry.h"

namespace fs = std::filesystem;

std::string FindAssetsFolder(const std::string& given, const std::string& executable) {
    auto hasArt = [](const fs::path& p) {
        std::error_code ec;
        return fs::is_directory(p / "art", ec);
    };
    if (!given.empty()) return hasArt(given) ? given : std::string();
    std::error_code ec;
    const fs::path exe = fs::weakly_canonical(fs::path(executable), ec);
    const fs::path dir = exe.parent_path();
    // A packaged binary is built without the source-tree fallback: its path is left empty.
    for (const fs::path& candidate :
         {dir / "assets", dir / ".." / "share" / "lantern-rescue" / "assets",
          fs::path(LR_INSTALL_ASSETS_DIR), fs::path(LR_SOURCE_ASSETS_DIR)})
        if (!candidate.empty() && hasArt(candidate))
            return fs::weakly_canonical(candidate, ec).string();
    return {};
}

namespace {

// The path of the running binary. argv[0] is a bare name when the shell found the binary on
// PATH, so the kernel's record comes first and argv[0] is the fallback.
std::string RunningExecutable(const std::string& argv0) {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec || self.empty() ? argv0 : self.string();
}

}  // namespace

std::string DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/lantern-rescue";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/lantern-rescue";
    return "./lantern-rescue-data";
}

bool DisplayAvailable() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (driver && *driver) return true;  // offscreen, dummy, x11 ... chosen on purpose
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 && *x11) || (wayland && *wayland);
}

std::optional<int> PrepareServices(const AppOptions& options, const std::string& executable) {
    const std::string assets = FindAssetsFolder(options.assetsDir, RunningExecutable(executable));
    if (assets.empty()) {
        std::cerr << "lantern-rescue: no assets folder found"
                  << (options.assetsDir.empty() ? "" : " at " + options.assetsDir)
                  << " (expected a folder holding art/ and levels/; pass --assets DIR)\n";
        return 3;
    }
    engine::Application::SetAssetsPath(assets);
    const std::string data = options.dataDir.empty() ? DefaultDataFolder() : options.dataDir;
    std::error_code ec;
    if (options.dataDirMustExist && !fs::is_directory(data, ec)) {
        std::cerr << "lantern-rescue: data folder " << data
                  << " does not exist (expected the folder of the saves; nothing was created)\n";
        return 1;
    }
    // An unwritable data folder is logged; the game still runs, without saving.
    engine::Application::SetPersistentDataPath(data);
    engine::Random::InitState(options.seedGiven ? options.seed : 20261223u);
    return std::nullopt;
}

namespace {

int RunIn(engine::Platform& platform, const AppOptions& options) {
    Vorta::MySdkManager::settings.isUseAds = !options.noAds;
    Vorta::MySdkManager::settings.isWriteAnalyticFile = !options.noAnalytics;
    engine::World world;
    RegisterGameScenes(world);
    world.LoadScene(options.startScene.empty() ? kStartSceneName : options.startScene);
    engine::RunOptions run;
    run.maxFrames = options.frames;
    run.screenshotPath = options.screenshot;
    auto stats = engine::RunGame(world, platform, run);
    // Scripts follow the flow by the scene a run ended in; a windowed run says it when it was
    // told how long to run.
    if (platform.headless())
        std::cout << "Ran " << stats.ticks << " ticks headless; scene \"" << world.activeSceneName()
                  << "\"\n";
    else if (options.frames >= 0)
        std::cout << "Ran " << stats.ticks << " ticks; scene \"" << world.activeSceneName()
                  << "\"\n";
    return 0;
}

}  // namespace

int RunGameApp(const AppOptions& options) {
    // A win whose progress was saved but whose coins a crash kept from the balance gets them now.
    WinRecord::ApplyPendingCoinGrant();
    const std::string art = engine::Application::AssetsPath() + "/art";
    if (engine::Sprites::LoadFolder(art) == 0) {
        std::cerr << "lantern-rescue: no sprites in " << art << " (expected the game's .svg art)\n";
        return 3;
    }
    if (!options.headless) {
        if (!DisplayAvailable()) {
            std::cout << "No display found (DISPLAY and WAYLAND_DISPLAY are unset): running the "
                         "headless demo instead.\n";
        } else {
            engine::LogCapture startup;
            platform::WindowRequest window;
            window.renderer = options.renderer.c_str();
            window.rememberPlace = true;
            window.rasterCache = true;
            platform::OpenedWindow opened = platform::OpenWindow(window);
            if (opened.window) return RunIn(*opened.window, options);
            if (!opened.problem.empty()) {
                std::cerr << "lantern-rescue: " << opened.problem << "\n";
            } else if (startup.Contains("font")) {
                // The backend logged why; without the game's font there is no game to show.
                std::cerr << "lantern-rescue: cannot start without the game's font\n";
                return 4;
            }
            std::cout << "No window could be opened: running the headless demo instead.\n";
        }
    }
    platform::HeadlessPlatform headless;
    if (options.headless) return RunIn(headless, options);
    return RunHeadlessDemo(headless, options);
}

int RunHeadlessDemo(engine::Platform& headless, const AppOptions& options) {
    AppOptions titles = options;
    if (titles.frames < 0) titles.frames = 600;  // the title card and the title screen
    RunIn(headless, titles);
    // Then the autoplay bot plays level 1 through the real touch path, in a data folder of its
    // own: a demo never changes the player's saves.
    const std::string saves = engine::Application::PersistentDataPath();
    int result = 0;
    {
        ScratchDataFolder scratch;
        Utilities::PlayerPrefs::Unload();
        engine::Application::SetPersistentDataPath(scratch.Path());
        std::cout << "The autoplay bot plays level 1: " << std::flush;
        result = RunAutoplay({1,
                              options.seedGiven ? options.seed : 1,
                              200000,
                              false,
                              false,
                              {},
                              true,
                              !options.noTutorials},
                             std::cout, std::cerr);
        Utilities::PlayerPrefs::Unload();
    }
    engine::Application::SetPersistentDataPath(saves);
    return result;
}

namespace {

// A name no other scratch folder of this process has, in the temporary folder.
std::string ScratchName() {
    static int made = 0;
    return (fs::temp_directory_path() /
            ("lantern-rescue-scratch-" + std::to_string(::getpid()) + "-" + std::to_string(++made)))
        .string();
}

}  // namespace

// Kept in memory: nothing in it outlives the run, and making, replacing and removing its files on
// the disk cost a tenth of a headless level's process.
ScratchDataFolder::ScratchDataFolder() : _folder(ScratchName()) {}
