// The windowed platform is a module of its own (lantern-window.so) that the game loads only when
// it opens a window, so that a headless run, a command-line tool or --version never maps SDL and
// the libraries behind it. This header is the contract between the
// game and the module, and the loader the game calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Platform.h"

namespace platform {

// What the game asks of its window. Plain fields only: it crosses into the module.
struct WindowRequest {
    const char* renderer = "auto";  // "auto", "gpu" or "software" (the command line's words)
    bool rememberPlace = false;     // open where the window was left and keep its place
    bool rasterCache = false;       // keep sprite rasters in the user's cache folder
};

// The module's one entry point, by this name. It compares `version` with its own first and, when
// they differ, returns 0 and reads nothing else: the engine types it shares with the game are
// those of one build. Otherwise it sets `*window` (null, with the reason logged, when no window
// can be opened) and returns 1.
inline constexpr const char* kWindowModuleEntry = "lantern_window_open";
using WindowModuleEntry = int (*)(const char* version, const WindowRequest* request,
                                  engine::Platform** window);

// Where the module may be: beside the binary (a build tree), then in the installed library folder
// relative to it (/usr/bin -> /usr/lib/lantern-rescue). Only the binary's own folder decides:
// never an environment variable or the current folder, which an outsider could choose.
std::vector<std::string> WindowModulePaths(const std::string& executableFolder);

struct OpenedWindow {
    std::unique_ptr<engine::Platform> window;
    // Set when the module itself is missing or unusable: one line that names the path and what
    // was expected. Empty when the module loaded (a window that could not open logged why).
    std::string problem;
};

// Loads the first of `candidates` that exists and asks it for a window. The module stays loaded
// for the rest of the run: the window it made, its threads and its libraries' exit handlers
// live in it.
OpenedWindow OpenWindowFrom(const std::vector<std::string>& candidates,
                            const WindowRequest& request);
// The same from the running binary's folder (/proc/self/exe).
OpenedWindow OpenWindow(const WindowRequest& request);

}  // namespace platform
