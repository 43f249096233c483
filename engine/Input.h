// Player input as scripts read it: the primary pointer (mouse or first finger), touches with
// their phases, the back key (Escape, Android back, a pad's B or Start), the keys of keyboard and
// pad play, and the window's focus. Positions are screen pixels of the game view with the origin
// at the bottom left, y up.
#pragma once

#include <vector>

#include "engine/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    TouchPhase phase = TouchPhase::Began;
};

// The keys the game reads, in its own words: the backend maps the keyboard and a pad onto them
// (the arrow keys and a pad's d-pad and stick onto the four directions).
enum class Key : uint8_t {
    Left,
    Right,
    Up,
    Down,
    Tab,
    BackTab,  // Shift+Tab
    Enter,
    Space,
    M,
    PadA,  // a pad's bottom face button
    PadX,  // a pad's left face button
    Count
};
inline constexpr int kKeyCount = static_cast<int>(Key::Count);

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    Back,
    KeyDown,
    KeyUp,
    FocusLost,  // the window stopped taking the player's input
    FocusGained
};

struct InputEvent {
    InputEventType type;
    Vector2 position;  // screen pixels, y up
    int fingerId = 0;
    Key key = Key::Count;  // KeyDown, KeyUp

    static InputEvent KeyDown(Key k) { return {InputEventType::KeyDown, {}, 0, k}; }
    static InputEvent KeyUp(Key k) { return {InputEventType::KeyUp, {}, 0, k}; }
};

// What the platform saw between two ticks, in order.
struct InputFrame {
    std::vector<InputEvent> events;
};

// The latched state for one tick. A press and its release within one tick are seen on two
// ticks, the press first, so that a quick tap is never lost.
class InputState {
  public:
    void Latch(const InputFrame& frame);

    bool pointerDown() const { return _down; }
    bool pointerHeld() const { return _held; }
    bool pointerUp() const { return _up; }
    Vector2 pointerPosition() const { return _position; }
    bool backPressed() const { return _back; }
    const std::vector<Touch>& touches() const { return _touches; }
    // Keys: went down this tick, held, came up this tick (the same two-tick rule as a tap).
    bool keyDown(Key k) const { return _keys[Index(k)].down; }
    bool keyHeld(Key k) const { return _keys[Index(k)].held; }
    bool keyUp(Key k) const { return _keys[Index(k)].up; }
    bool anyKeyDown() const;
    // The window lost or regained the player's input this tick; whether it has it now.
    bool focusLost() const { return _focusLost; }
    bool focusGained() const { return _focusGained; }
    bool hasFocus() const { return _hasFocus; }

    // Set by the UI when a button took this tick's press, so play input can ignore it.
    bool pointerOverUI = false;
    // Set by the UI while a menu or popup takes the keys (focus moves among its buttons), so
    // play input ignores them.
    bool keysOverUI = false;

  private:
    struct KeyEdge {
        bool down = false, held = false, up = false, pendingUp = false;
    };
    static size_t Index(Key k) { return static_cast<size_t>(k) % kKeyCount; }
    void LatchKey(const InputEvent& e);
    KeyEdge _keys[kKeyCount];
    bool _focusLost = false, _focusGained = false, _hasFocus = true;
    bool _down = false, _held = false, _up = false, _back = false;
    Vector2 _position;
    std::vector<Touch> _touches;
    // Releases that came in the same tick as their press, delivered on the next tick.
    bool _pendingUp = false;
    Vector2 _pendingUpPosition;
    std::vector<Touch> _pendingTouchUps;
};

// Static access for scripts, reading the current world's latched input.
class Input {
  public:
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vector3 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    static bool BackKeyDown();
    static bool PointerOverUI();
    static bool GetKeyDown(Key k);
    static bool GetKey(Key k);
    static bool GetKeyUp(Key k);
    static bool KeysOverUI();
    static bool FocusLost();
};

// The game view's size in pixels (the letterboxed area the game draws into), kept by the
// engine's services.
class Screen {
  public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

}  // namespace engine
