// Where the window was: its size and position in screen points and whether it was fullscreen,
// kept in the engine's settings store so that the next start opens it there. Free of SDL so that
// tests check the rules directly.
#pragma once

#include <string>
#include <vector>

#include "engine/SettingsStore.h"
#include "platform/sdl/Letterbox.h"

namespace platform {

// The settings-store keys (integers; fullscreen 0 or 1).
inline constexpr const char* kWindowXKey = "WindowX";
inline constexpr const char* kWindowYKey = "WindowY";
inline constexpr const char* kWindowWidthKey = "WindowWidth";
inline constexpr const char* kWindowHeightKey = "WindowHeight";
inline constexpr const char* kWindowFullscreenKey = "WindowFullscreen";

// A rectangle in screen points (a display's bounds, a window's place).
struct ScreenRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ScreenRect&) const = default;
};

struct WindowPlace {
    bool placed = false;  // a position was kept; else the window opens centred
    ScreenRect rect{0, 0, kDesignWidth, kDesignHeight};
    bool fullscreen = false;
    bool operator==(const WindowPlace&) const = default;
};

// Sizes outside these are not a window anyone meant to have.
inline constexpr int kMinWindowSide = 160;
inline constexpr int kMaxWindowSide = 16384;
// A kept position must leave at least this much of the window on some display, or the player
// could not reach it to drag it back.
inline constexpr int kMinVisiblePoints = 48;

// The place kept in `store`, checked against the displays there are now. A size out of range
// or a position off every display falls back to the default (a centred window of `fallback`),
// and `problem` says which value was wrong; a missing key is no problem.
WindowPlace ReadWindowPlace(const engine::SettingsStore& store,
                            const std::vector<ScreenRect>& displays, ScreenRect fallback,
                            std::string& problem);
// Keeps `place` in one durable write.
void KeepWindowPlace(engine::SettingsStore& store, const WindowPlace& place);

}  // namespace platform
