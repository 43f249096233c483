// The window's desktop habits: it opens where and as large as it was left (the place kept in the
// settings store, checked against the displays there are now), F11 and Alt+Enter switch it to
// desktop fullscreen and back, and its place is kept again once it has been still for a moment.
#pragma once

#include <cstdint>

#include "platform/sdl/WindowPlace.h"

struct SDL_Window;
struct SDL_WindowEvent;

namespace platform {

class WindowHabits {
  public:
    // A move or resize is written once the window has been still this long (a drag sends many).
    static constexpr uint64_t kSettleMs = 500;

    // Before the window opens (SDL video started): where to open it. Without `remember` it
    // opens centred at `width` x `height` and nothing is kept.
    void Plan(bool remember, int width, int height);
    // Where and how large to open it; x and y may be SDL's "centred".
    int x() const;
    int y() const;
    int width() const { return _place.rect.w; }
    int height() const { return _place.rect.h; }
    // Once the window is open: fullscreen when it was left so.
    void Open(SDL_Window* window);

    void OnWindowEvent(const SDL_WindowEvent& e);
    void ToggleFullscreen();
    bool fullscreen() const { return _place.fullscreen; }
    // Writes the place when it changed and has settled, or at once with `now`.
    void KeepIfSettled(bool now = false);

  private:
    void Changed();
    bool Windowed() const;
    // The windowed place as it is now into `_place` (nothing while fullscreen).
    void CaptureWindowed();
    SDL_Window* _window = nullptr;
    bool _remember = false;
    WindowPlace _place;
    bool _dirty = false;
    uint64_t _changedAt = 0;
};

}  // namespace platform
