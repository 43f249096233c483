/*
 * Fits the 3:5 game view into an output and maps window positions into it; a mapping holds only
 * with the view fitted to that same output size.
 */
#include "platform/sdl/Letterbox.h"

#include <algorithm>

namespace platform {

ViewRect FitGameView(int outW, int outH) {
    // An output of zero size still yields a view of at least 1 × 1.
    outW = std::max(outW, 1);
    outH = std::max(outH, 1);
    ViewRect view;
    // Integer cross-multiplication keeps the choice exact: wider than 3:5 gets bars at the sides.
    if (static_cast<long>(outW) * kDesignHeight >= static_cast<long>(outH) * kDesignWidth) {
        view.h = outH;
        // Adding half the divisor rounds to nearest: an output of 1000 × 601 gives 288880 / 800 =
        // 361, where truncation would give 360.
        view.w = std::max(
            1, static_cast<int>((static_cast<long>(outH) * kDesignWidth + kDesignHeight / 2) /
                                kDesignHeight));
    } else {
        view.w = outW;
        view.h = std::max(
            1, static_cast<int>((static_cast<long>(outW) * kDesignHeight + kDesignWidth / 2) /
                                kDesignWidth));
    }
    view.x = (outW - view.w) / 2;
    view.y = (outH - view.h) / 2;
    return view;
}

engine::Vector2 WindowToGameView(engine::Vector2 window, int windowW, int windowH, int outW,
                                 int outH, const ViewRect& view) {
    // An unset window size falls back to a scale of 1 instead of dividing by zero.
    const float sx = windowW > 0 ? static_cast<float>(outW) / static_cast<float>(windowW) : 1.f;
    const float sy = windowH > 0 ? static_cast<float>(outH) / static_cast<float>(windowH) : 1.f;
    const float px = window.x * sx, py = window.y * sy;
    return {px - static_cast<float>(view.x),
            static_cast<float>(view.h) - (py - static_cast<float>(view.y))};
}

bool InsideView(engine::Vector2 p, const ViewRect& view) {
    // The far edges count as inside because the y flip puts the view's top edge at exactly view.h.
    return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(view.w) &&
           p.y <= static_cast<float>(view.h);
}

}  // namespace platform
