/*
 * Turns mouse and finger positions into events appended to the caller's frame. A finger that lands
 * on the view gets touch events, and either the mouse or one finger at a time also drives the
 * pointer. Who holds the pointer is remembered between calls, so a press, its moves and its
 * release must arrive in order at the same object.
 */
#include "platform/sdl/PointerInput.h"

namespace platform {

using T = engine::InputEventType;

void PointerInput::SetGeometry(int windowW, int windowH, int outW, int outH, const ViewRect& view) {
    _windowW = windowW;
    _windowH = windowH;
    _outW = outW;
    _outH = outH;
    _view = view;
}

engine::Vector2 PointerInput::ToView(engine::Vector2 at) const {
    return WindowToGameView(at, _windowW, _windowH, _outW, _outH, _view);
}

// Looks for the finger first, then takes the lowest free slot: with slots 7, empty, 9, finger 12
// gets slot 1. Returns -1 for an unknown finger when `take` is false.
int PointerInput::Slot(int64_t finger, bool take) {
    for (size_t i = 0; i < _slots.size(); ++i)
        if (_slots[i] == finger) return static_cast<int>(i);
    if (!take) return -1;
    for (size_t i = 0; i < _slots.size(); ++i)
        if (!_slots[i]) {
            _slots[i] = finger;
            return static_cast<int>(i);
        }
    _slots.emplace_back(finger);
    return static_cast<int>(_slots.size() - 1);
}

void PointerInput::MouseDown(engine::Vector2 at, engine::InputFrame& frame) {
    const engine::Vector2 p = ToView(at);
    // A press on a bar is outside the game; a finger already holds the pointer.
    if (_pointerFinger || _mouseHeld || !InsideView(p, _view)) return;
    _mouseHeld = true;
    frame.events.push_back({T::PointerDown, p});
}

void PointerInput::MouseMove(engine::Vector2 at, engine::InputFrame& frame) {
    // Sent without a button held and without a bounds check, so positions can lie outside the
    // view.
    if (!_pointerFinger) frame.events.push_back({T::PointerMove, ToView(at)});
}

void PointerInput::MouseUp(engine::Vector2 at, engine::InputFrame& frame) {
    // Only an accepted press is released, but the release may happen on a bar.
    if (!_mouseHeld) return;
    _mouseHeld = false;
    frame.events.push_back({T::PointerUp, ToView(at)});
}

void PointerInput::FingerDown(int64_t finger, engine::Vector2 at, engine::InputFrame& frame) {
    const engine::Vector2 p = ToView(at);
    // A repeated press of a finger already down is ignored too.
    if (!InsideView(p, _view) || Slot(finger, false) >= 0) return;
    const int slot = Slot(finger, true);
    frame.events.push_back({T::TouchDown, p, slot});
    // Only a new press can claim the pointer; fingers already down don't inherit it when its
    // holder lifts.
    if (!_pointerFinger && !_mouseHeld) {
        _pointerFinger = finger;
        frame.events.push_back({T::PointerDown, p, slot});
    }
}

void PointerInput::FingerMove(int64_t finger, engine::Vector2 at, engine::InputFrame& frame) {
    const int slot = Slot(finger, false);
    if (slot < 0) return;  // began on a bar
    const engine::Vector2 p = ToView(at);
    frame.events.push_back({T::TouchMove, p, slot});
    if (_pointerFinger == finger) frame.events.push_back({T::PointerMove, p, slot});
}

void PointerInput::FingerUp(int64_t finger, engine::Vector2 at, engine::InputFrame& frame) {
    const int slot = Slot(finger, false);
    if (slot < 0) return;
    const engine::Vector2 p = ToView(at);
    frame.events.push_back({T::TouchUp, p, slot});
    if (_pointerFinger == finger) {
        frame.events.push_back({T::PointerUp, p, slot});
        _pointerFinger.reset();
    }
    // Emptied rather than erased, so the other fingers keep their ids.
    _slots[static_cast<size_t>(slot)].reset();
}

}  // namespace platform
