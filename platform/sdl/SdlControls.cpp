/*
 * Turns SDL's keyboard and game-pad events into key and back events appended to the caller's input
 * frame. Start comes first for pads, Handle then takes the events one by one, and Stop closes what
 * was opened. Between events it remembers what each held key was sent as, which keys the window
 * took and where the stick stands, so that a release matches its press.
 */
#include "platform/sdl/SdlControls.h"

#include <SDL.h>

#include <algorithm>
#include <string>

#include "engine/Log.h"

namespace platform {

using engine::InputEvent;
using engine::Key;

SdlControls::~SdlControls() {
    Stop();
}

// Pads are closed before the subsystem that owns them. `_started` pairs the quit with a successful
// start, so a second call, as from the destructor, does nothing.
void SdlControls::Stop() {
    for (auto* pad : _pads) SDL_GameControllerClose(pad);
    _pads.clear();
    if (_started) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    _started = false;
}

void SdlControls::Start() {
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        engine::Log::Warning(std::string("No game pads: SDL's game-controller support did not "
                                         "start (") +
                             SDL_GetError() + "); the keyboard still plays");
        return;
    }
    _started = true;
    // Pads already plugged in arrive as SDL_CONTROLLERDEVICEADDED events like new ones.
}

// Inside the class this method hides the type of the same name, which is why variables are
// declared as engine::Key.
void SdlControls::Key(engine::Key key, bool down, engine::InputFrame& frame) {
    frame.events.push_back(down ? InputEvent::KeyDown(key) : InputEvent::KeyUp(key));
}

void SdlControls::Stick(int value, engine::InputFrame& frame) {
    // Values between the two limits keep the present direction: 12000 still counts as right after
    // a press at 17000, but does nothing when coming from the centre.
    int now = _stick;
    if (value <= -kStickPress)
        now = -1;
    else if (value >= kStickPress)
        now = 1;
    else if (value > -kStickRelease && value < kStickRelease)
        now = 0;
    if (now == _stick) return;
    // The old direction is released before the new one is pressed: a jump from -20000 to 20000 in
    // one event sends Left up, then Right down.
    if (_stick != 0) Key(_stick < 0 ? Key::Left : Key::Right, false, frame);
    if (now != 0) Key(now < 0 ? Key::Left : Key::Right, true, frame);
    _stick = now;
}

namespace {

// Scancodes name a key's place on the keyboard, not its letter, so the layout does not matter.
// `out` is left unset when this returns false.
bool KeyOf(SDL_Scancode code, SDL_Keymod mods, engine::Key& out) {
    switch (code) {
        case SDL_SCANCODE_LEFT:
            out = Key::Left;
            return true;
        case SDL_SCANCODE_RIGHT:
            out = Key::Right;
            return true;
        case SDL_SCANCODE_UP:
            out = Key::Up;
            return true;
        case SDL_SCANCODE_DOWN:
            out = Key::Down;
            return true;
        case SDL_SCANCODE_TAB:
            out = (mods & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
            return true;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            out = Key::Enter;
            return true;
        case SDL_SCANCODE_SPACE:
            out = Key::Space;
            return true;
        case SDL_SCANCODE_M:
            out = Key::M;
            return true;
        default:
            return false;
    }
}

bool PadKeyOf(Uint8 button, engine::Key& out) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            out = Key::PadA;
            return true;
        case SDL_CONTROLLER_BUTTON_X:
            out = Key::PadX;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            out = Key::Left;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            out = Key::Right;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            out = Key::Up;
            return true;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            out = Key::Down;
            return true;
        default:
            return false;
    }
}

}  // namespace

// True means the event was of a kind dealt with here, even if the key has no meaning in the game.
// `command` is written only for a fullscreen toggle, so the caller sets it to None beforehand.
bool SdlControls::Handle(const SDL_Event& e, engine::InputFrame& frame, WindowCommand& command) {
    switch (e.type) {
        case SDL_KEYDOWN: {
            if (e.key.repeat) return true;  // a held key is held; the game times its own repeats
            const SDL_Scancode code = e.key.keysym.scancode;
            const auto mods = static_cast<SDL_Keymod>(e.key.keysym.mod);
            const bool enter = code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER;
            // Tested before KeyOf, or Alt+Enter would reach the game as Enter as well.
            if (code == SDL_SCANCODE_F11 || (enter && (mods & KMOD_ALT))) {
                command = WindowCommand::ToggleFullscreen;
                // Remembered by scancode, so the release is dropped even when Alt comes up before
                // Enter.
                _swallowed[code] = true;
                return true;
            }
            if (code == SDL_SCANCODE_ESCAPE || code == SDL_SCANCODE_AC_BACK) {
                // Back is a single event without a release; the key's SDL_KEYUP finds no entry in
                // either map and is dropped.
                frame.events.push_back({engine::InputEventType::Back, {}});
                return true;
            }
            engine::Key key;
            if (!KeyOf(code, mods, key)) return true;
            // Shift may be let go before Tab: the release must then still be BackTab's, as the
            // press was, or the game would see BackTab held.
            _keyOfScancode[code] = key;
            Key(key, true, frame);
            return true;
        }
        case SDL_KEYUP: {
            const int code = e.key.keysym.scancode;
            if (_swallowed.erase(code)) return true;
            auto it = _keyOfScancode.find(code);
            if (it == _keyOfScancode.end()) return true;
            Key(it->second, false, frame);
            _keyOfScancode.erase(it);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // For an added device `which` is an index to open it by; for a removed one it is the
            // instance id, hence the different lookup below.
            if (auto* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                _pads.push_back(pad);
                const char* name = SDL_GameControllerName(pad);
                engine::Log::Info(std::string("Game pad connected: ") + (name ? name : "unnamed"));
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED: {
            auto gone = std::find_if(_pads.begin(), _pads.end(), [&](auto* pad) {
                return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) ==
                       e.cdevice.which;
            });
            // A pad that could not be opened was never listed, so its removal finds nothing to
            // close.
            if (gone != _pads.end()) {
                SDL_GameControllerClose(*gone);
                _pads.erase(gone);
            }
            return true;
        }
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
            const Uint8 button = e.cbutton.button;
            if (button == SDL_CONTROLLER_BUTTON_B || button == SDL_CONTROLLER_BUTTON_START) {
                // Sent on the press only, as for Escape; the button's release is taken without an
                // event.
                if (down) frame.events.push_back({engine::InputEventType::Back, {}});
                return true;
            }
            engine::Key key;
            if (PadKeyOf(button, key)) Key(key, down, frame);
            return true;
        }
        case SDL_CONTROLLERAXISMOTION:
            // Only the left stick's horizontal axis steers; other axes are taken and ignored, so
            // on a pad Up and Down come from the d-pad.
            if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) Stick(e.caxis.value, frame);
            return true;
        default:
            return false;
    }
}

}  // namespace platform
