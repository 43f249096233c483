/*
 * Turns the store's window integers into a WindowPlace and back. Reading starts from the fallback
 * size, takes the kept size if both sides are in range, and only then tests the kept position,
 * because how much of the window is visible depends on its final size. The first bad value ends
 * the read with the fallback rectangle, unplaced, but with the fullscreen flag still honoured.
 */
#include "platform/sdl/WindowPlace.h"

#include <algorithm>

namespace platform {

namespace {

// Length shared by two spans on one axis, zero when they are apart: a window from 1900, 800 long,
// on a display from 0, 1920 long, shares 20.
int Overlap(int a0, int aLen, int b0, int bLen) {
    return std::max(0, std::min(a0 + aLen, b0 + bLen) - std::max(a0, b0));
}

// Both axes must overlap enough on the same display; 20 points across fails however tall the
// overlap is.
bool Reachable(const ScreenRect& r, const std::vector<ScreenRect>& displays) {
    return std::any_of(displays.begin(), displays.end(), [&](const ScreenRect& d) {
        return Overlap(r.x, r.w, d.x, d.w) >= kMinVisiblePoints &&
               Overlap(r.y, r.h, d.y, d.h) >= kMinVisiblePoints;
    });
}

bool SaneSide(int side) {
    return side >= kMinWindowSide && side <= kMaxWindowSide;
}

}  // namespace

WindowPlace ReadWindowPlace(const engine::SettingsStore& store,
                            const std::vector<ScreenRect>& displays, ScreenRect fallback,
                            std::string& problem) {
    problem.clear();
    WindowPlace place;
    place.rect = fallback;
    place.fullscreen = store.GetInt(kWindowFullscreenKey, 0) == 1;
    // One key is enough: the missing side comes from the fallback and is range-checked with the
    // other.
    if (store.HasKey(kWindowWidthKey) || store.HasKey(kWindowHeightKey)) {
        const int w = store.GetInt(kWindowWidthKey, fallback.w);
        const int h = store.GetInt(kWindowHeightKey, fallback.h);
        if (SaneSide(w) && SaneSide(h)) {
            place.rect.w = w;
            place.rect.h = h;
        } else {
            problem = "size " + std::to_string(w) + "x" + std::to_string(h) + " (expected " +
                      std::to_string(kMinWindowSide) + " to " + std::to_string(kMaxWindowSide) +
                      " points a side)";
            return {false, fallback, place.fullscreen};
        }
    }
    if (store.HasKey(kWindowXKey) && store.HasKey(kWindowYKey)) {
        const ScreenRect at{store.GetInt(kWindowXKey, 0), store.GetInt(kWindowYKey, 0),
                            place.rect.w, place.rect.h};
        // With no displays listed there is nothing to check against, so the kept position is taken
        // as it is.
        if (displays.empty() || Reachable(at, displays)) {
            place.placed = true;
            place.rect = at;
        } else {
            problem = "position " + std::to_string(at.x) + "," + std::to_string(at.y) +
                      " (off every display)";
            return {false, fallback, place.fullscreen};
        }
    }
    return place;
}

void KeepWindowPlace(engine::SettingsStore& store, const WindowPlace& place) {
    const int fullscreen = place.fullscreen ? 1 : 0;
    // The position keys are left out, so a rectangle without a real position is not read back as a
    // placed one.
    if (!place.placed) {
        store.SetInts({{kWindowWidthKey, place.rect.w},
                       {kWindowHeightKey, place.rect.h},
                       {kWindowFullscreenKey, fullscreen}});
        return;
    }
    store.SetInts({{kWindowXKey, place.rect.x},
                   {kWindowYKey, place.rect.y},
                   {kWindowWidthKey, place.rect.w},
                   {kWindowHeightKey, place.rect.h},
                   {kWindowFullscreenKey, fullscreen}});
}

}  // namespace platform
