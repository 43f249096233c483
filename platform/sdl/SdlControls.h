// The keyboard and game pads in the game's own words (engine::Key, the back key), through SDL's
// game-controller API so that any pad SDL knows maps the same way: the d-pad and the left
// stick are the arrow keys, A and X their own keys, B and Start the back key. F11 and Alt+Enter
// are the window's, never the game's.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/Input.h"

union SDL_Event;
struct _SDL_GameController;

namespace platform {

class SdlControls {
  public:
    // What a key asks of the window rather than of the game.
    enum class WindowCommand { None, ToggleFullscreen };

    // The stick counts as a direction held past this much of its travel, and as let go only
    // once back under the second (so a stick resting near the line does not flicker).
    static constexpr int kStickPress = 16000;
    static constexpr int kStickRelease = 8000;

    SdlControls() = default;
    SdlControls(const SdlControls&) = delete;
    SdlControls& operator=(const SdlControls&) = delete;
    ~SdlControls();

    // Starts SDL's game-controller support; without it (logged) the keyboard still works.
    void Start();
    // Closes the pads and the support (before SDL itself quits).
    void Stop();
    // Turns a keyboard or pad event into the game's input; false for any other event.
    bool Handle(const SDL_Event& e, engine::InputFrame& frame, WindowCommand& command);
    int padCount() const { return static_cast<int>(_pads.size()); }

  private:
    void Key(engine::Key key, bool down, engine::InputFrame& frame);
    void Stick(int value, engine::InputFrame& frame);

    bool _started = false;
    std::vector<_SDL_GameController*> _pads;
    std::map<int, engine::Key> _keyOfScancode;  // what each held key went down as
    std::map<int, bool> _swallowed;             // keys the window took, until they come up
    int _stick = 0;                             // -1 left, 0 centre, 1 right
};

}  // namespace platform
