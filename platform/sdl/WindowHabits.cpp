#include "platform/sdl/WindowHabits.h"

#include <SDL.h>

#include <string>
#include <vector>

#include "engine/Log.h"

namespace platform {

namespace {

std::vector<ScreenRect> Displays() {
    std::vector<ScreenRect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        if (SDL_GetDisplayBounds(i, &r) == 0) out.push_back({r.x, r.y, r.w, r.h});
    }
    return out;
}

}  // namespace

void WindowHabits::Plan(bool remember, int width, int height) {
    _remember = remember;
    const ScreenRect fallback{0, 0, width, height};
    _place = {false, fallback, false};
    if (!remember) return;
    std::string problem;
    _place = ReadWindowPlace(engine::SettingsStore::Instance(), Displays(), fallback, problem);
    if (!problem.empty())
        engine::Log::Warning("The kept window place is unusable: " + problem +
                             "; opening a centred " + std::to_string(width) + "x" +
                             std::to_string(height) + " window");
}

int WindowHabits::x() const {
    return _place.placed ? _place.rect.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
}

int WindowHabits::y() const {
    return _place.placed ? _place.rect.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
}

void WindowHabits::Open(SDL_Window* window) {
    _window = window;
    if (_place.fullscreen && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        engine::Log::Warning(std::string("Cannot go fullscreen: ") + SDL_GetError());
        _place.fullscreen = false;
    }
}

void WindowHabits::Changed() {
    _dirty = _remember;
    _changedAt = SDL_GetTicks64();
}

bool WindowHabits::Windowed() const {
    return _window && !_place.fullscreen &&
           (SDL_GetWindowFlags(_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void WindowHabits::CaptureWindowed() {
    if (!Windowed()) return;
    SDL_GetWindowPosition(_window, &_place.rect.x, &_place.rect.y);
    // A window manager puts the frame where the window is asked to open: keep the frame's
    // place, or the window would creep down by its title bar on every start.
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(_window, &top, &left, nullptr, nullptr) == 0) {
        _place.rect.x -= left;
        _place.rect.y -= top;
    }
    SDL_GetWindowSize(_window, &_place.rect.w, &_place.rect.h);
    _place.placed = true;
}

void WindowHabits::OnWindowEvent(const SDL_WindowEvent& e) {
    // Fullscreen fills the display: the place to keep is the window's from before.
    if (Windowed() && (e.event == SDL_WINDOWEVENT_MOVED || e.event == SDL_WINDOWEVENT_SIZE_CHANGED))
        Changed();
}

void WindowHabits::ToggleFullscreen() {
    if (!_window) return;
    const bool to = !_place.fullscreen;
    CaptureWindowed();  // the place to come back to
    if (SDL_SetWindowFullscreen(_window, to ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        engine::Log::Warning(std::string("Cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    _place.fullscreen = to;
    // Back in a window: the windowed place from before (SDL does it on most desktops; this
    // covers the drivers that leave the window display-sized).
    if (!to) {
        int w = 0, h = 0;
        SDL_GetWindowSize(_window, &w, &h);
        if (w != _place.rect.w || h != _place.rect.h)
            SDL_SetWindowSize(_window, _place.rect.w, _place.rect.h);
    }
    Changed();
    KeepIfSettled(true);
}

void WindowHabits::KeepIfSettled(bool now) {
    if (!_dirty || (!now && SDL_GetTicks64() - _changedAt < kSettleMs)) return;
    _dirty = false;
    CaptureWindowed();
    KeepWindowPlace(engine::SettingsStore::Instance(), _place);
}

}  // namespace platform
