// Where the portrait game view sits in a window of any size, and how a window position maps
// into it. Pure functions, so the backend and its tests share one definition.
#pragma once

#include "engine/Math.h"

namespace platform {

// The game is laid out for 480 × 800; every window keeps that aspect with bars around it.
inline constexpr int kDesignWidth = 480;
inline constexpr int kDesignHeight = 800;

// A rectangle in renderer output pixels, origin top-left, y down (as SDL draws).
struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const ViewRect&) const = default;
};

// The largest rectangle of the design aspect centred in an output of outW × outH pixels.
ViewRect FitGameView(int outW, int outH);

// A position in window coordinates (SDL points, y down) to game-view pixels (origin bottom-left,
// y up). The window may have fewer points than the renderer has pixels (high-DPI screens).
engine::Vector2 WindowToGameView(engine::Vector2 window, int windowW, int windowH, int outW,
                                 int outH, const ViewRect& view);

// True when a game-view position lies on the view rather than on a bar.
bool InsideView(engine::Vector2 viewPoint, const ViewRect& view);

}  // namespace platform
