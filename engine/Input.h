// Player input as scripts read it: the primary pointer (mouse or first finger), touches with
// their phases, and the back key (Escape, Android back). Positions are screen pixels of the game
// view with the origin at the bottom left, y up.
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

enum class InputEventType {
    PointerDown,
    PointerMove,
    PointerUp,
    TouchDown,
    TouchMove,
    TouchUp,
    Back
};

struct InputEvent {
    InputEventType type;
    Vector2 position;  // screen pixels, y up
    int fingerId = 0;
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

    // Set by the UI when a button took this tick's press, so play input can ignore it.
    bool pointerOverUI = false;

  private:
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
