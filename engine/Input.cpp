/*
 * Builds the input state that holds for one tick from the events of a frame, and gives scripts
 * static functions to read it. Latch first clears the last tick's edges, next delivers the
 * releases that tick held back, and only then walks the new events in order, passing keys to
 * LatchKey. Held flags, the pointer position and the window focus carry over from call to call.
 * The Input functions read the current world's state through State(), while the screen size is
 * kept in Services.
 */
#include "engine/Input.h"

#include "engine/Services.h"
#include "engine/World.h"

namespace engine {

// Looks at press edges, so a key still held from an earlier tick does not count.
bool InputState::anyKeyDown() const {
    for (const auto& k : _keys)
        if (k.down) return true;
    return false;
}

void InputState::LatchKey(const InputEvent& e) {
    KeyEdge& k = _keys[Index(e.key)];
    if (e.type == InputEventType::KeyDown) {
        if (k.held) return;  // a repeat
        k.down = k.held = true;
        return;
    }
    // A release without a known press is dropped, so no key comes up that never went down.
    if (!k.held) return;
    // A key tapped within one tick: this tick keeps the press, the next one the release.
    if (k.down) {
        k.pendingUp = true;
        return;
    }
    k.up = true;
    k.held = false;
}

void InputState::Latch(const InputFrame& frame) {
    _down = _up = _back = false;
    _focusLost = _focusGained = false;
    // The UI has to claim the pointer and the keys afresh each tick, after this reset;
    // World::UpdateFocus does so for the keys.
    pointerOverUI = false;
    keysOverUI = false;
    for (auto& k : _keys) {
        k.down = k.up = false;
        // The hold ends before the new events are read, so a new press of the same key in this
        // frame is not taken for a repeat.
        if (k.pendingUp) {
            k.pendingUp = false;
            k.up = true;
            k.held = false;
        }
    }
    // Touches that ended last tick are gone; the rest are stationary until they move.
    std::vector<Touch> kept;
    for (auto& t : _touches)
        if (t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) {
            t.phase = TouchPhase::Stationary;
            kept.push_back(t);
        }
    _touches = std::move(kept);

    // A release held back from the last tick, whose press it shared, ends that press now.
    if (_pendingUp) {
        _up = true;
        _held = false;
        _position = _pendingUpPosition;
        _pendingUp = false;
    }
    for (const auto& t : _pendingTouchUps)
        for (auto& touch : _touches)
            if (touch.fingerId == t.fingerId) {
                // This has to follow the pass above, which would otherwise remove the ended touch
                // before a script saw it.
                touch.position = t.position;
                touch.phase = TouchPhase::Ended;
            }
    _pendingTouchUps.clear();

    for (const auto& e : frame.events) {
        switch (e.type) {
            case InputEventType::PointerDown:
                _down = _held = true;
                _position = e.position;
                break;
            case InputEventType::PointerMove:
                _position = e.position;
                break;
            case InputEventType::PointerUp:
                // A quick tap pressed and released within one tick: this tick keeps the press
                // and the next one the release, so scripts see both edges.
                if (_down && _held) {
                    // Pressed at (10, 10) and released at (12, 10) in one frame, the pointer reads
                    // down and held at (10, 10) now, and up at (12, 10) on the next tick.
                    _pendingUp = true;
                    _pendingUpPosition = e.position;
                    break;
                }
                _up = true;
                _held = false;
                _position = e.position;
                break;
            case InputEventType::Back:
                _back = true;
                break;
            case InputEventType::KeyDown:
            case InputEventType::KeyUp:
                LatchKey(e);
                break;
            case InputEventType::FocusLost:
                // Only a change counts: a second FocusLost in a row raises no new edge.
                if (_hasFocus) _focusLost = true;
                _hasFocus = false;
                break;
            case InputEventType::FocusGained:
                if (!_hasFocus) _focusGained = true;
                _hasFocus = true;
                break;
            case InputEventType::TouchDown:
                _touches.push_back({e.fingerId, e.position, TouchPhase::Began});
                break;
            case InputEventType::TouchMove:
            case InputEventType::TouchUp:
                for (auto& t : _touches)
                    if (t.fingerId == e.fingerId) {
                        if (e.type == InputEventType::TouchUp && t.phase == TouchPhase::Began) {
                            _pendingTouchUps.push_back({e.fingerId, e.position, TouchPhase::Ended});
                            continue;  // a tap within one tick ends on the next
                        }
                        // A finger that moves in the tick it landed gets the new position but
                        // keeps Began, so its start stays visible.
                        t.position = e.position;
                        if (e.type == InputEventType::TouchUp)
                            t.phase = TouchPhase::Ended;
                        else if (t.phase != TouchPhase::Began)
                            t.phase = TouchPhase::Moved;
                    }
                break;
        }
    }
}

namespace {
// Needs a current world, whose state is returned by reference.
const InputState& State() {
    return World::Current()->input();
}
}  // namespace

// The button number is ignored here and in the next two functions: they all read the primary
// pointer.
bool Input::GetMouseButtonDown(int) {
    return State().pointerDown();
}
bool Input::GetMouseButton(int) {
    return State().pointerHeld();
}
bool Input::GetMouseButtonUp(int) {
    return State().pointerUp();
}
Vector3 Input::mousePosition() {
    return State().pointerPosition();
}
int Input::touchCount() {
    return static_cast<int>(State().touches().size());
}
// Valid from 0 to touchCount() - 1; at() throws std::out_of_range for other indices, negative ones
// included, as they turn into huge unsigned values.
Touch Input::GetTouch(int index) {
    return State().touches().at(static_cast<size_t>(index));
}
bool Input::BackKeyDown() {
    return State().backPressed();
}
bool Input::PointerOverUI() {
    return State().pointerOverUI;
}
bool Input::GetKeyDown(Key k) {
    return State().keyDown(k);
}
bool Input::GetKey(Key k) {
    return State().keyHeld(k);
}
bool Input::GetKeyUp(Key k) {
    return State().keyUp(k);
}
bool Input::KeysOverUI() {
    return State().keysOverUI;
}
bool Input::FocusLost() {
    return State().focusLost();
}

int Screen::width() {
    return Services::Current().screen.width;
}
int Screen::height() {
    return Services::Current().screen.height;
}
void Screen::SetSize(int w, int h) {
    Services::Current().screen = {w, h};
}

}  // namespace engine
