// Starting the game: finding the assets and the data folder, loading the art, registering the
// scenes, and running the main loop in a window or headless.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/Files.h"

struct AppOptions {
    bool headless = false;
    int64_t frames = -1;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string dataDir;
    std::string assetsDir;
    std::string screenshot;
    std::string startScene;         // empty: the start scene
    std::string renderer = "auto";  // auto, gpu or software (the window's renderer)
    bool noAds = false;             // no house ad anywhere
    bool noAnalytics = false;       // no analytics.jsonl
    bool noTutorials = false;       // no tutorial shows in this run
    // For tools that only read the saves: a missing data folder is an error, never created.
    bool dataDirMustExist = false;
};

// A data folder of its own for a headless run that must leave the player's saves alone: fresh,
// kept in memory under a name of the temporary folder that is never made on the disk
// (engine::MemoryFolder), and gone with everything in it at the end.
class ScratchDataFolder {
  public:
    ScratchDataFolder();
    const std::string& Path() const { return _folder.Path(); }

  private:
    engine::MemoryFolder _folder;
};

// Finds the assets folder: the given one, else next to the binary, else the installed share
// folder, else the source tree of a development build. Empty when none holds art/.
std::string FindAssetsFolder(const std::string& given, const std::string& executable);

// The data folder for saves: the given one, else $XDG_DATA_HOME/lantern-rescue, else
// ~/.local/share/lantern-rescue.
std::string DefaultDataFolder();

// Prepares the services every command needs (assets, data folder, seed). Prints a clear message
// and returns an exit code when the game cannot start (1 for a data folder that must exist and
// does not, 3 without assets). `executable` is argv[0].
std::optional<int> PrepareServices(const AppOptions& options, const std::string& executable);

// Runs the game; falls back to the headless demo when no window can be opened.
int RunGameApp(const AppOptions& options);

bool DisplayAvailable();

namespace engine {
class Platform;
}
// The demo of a machine without a display: the title scenes headless, then the autoplay bot
// plays level 1 and the result is printed.
int RunHeadlessDemo(engine::Platform& headless, const AppOptions& options);
