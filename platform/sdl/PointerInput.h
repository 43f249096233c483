// Mouse and touch as the engine sees them: positions in game-view pixels, the mouse or the first
// finger as the primary pointer, small finger ids that are reused, and presses on the letterbox
// bars ignored. Free of SDL so that tests drive it directly.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/Input.h"
#include "platform/sdl/Letterbox.h"

namespace platform {

class PointerInput {
  public:
    // The window's size in points, the renderer's in pixels, and where the game view sits.
    void SetGeometry(int windowW, int windowH, int outW, int outH, const ViewRect& view);

    // Positions are window coordinates (points, y down).
    void MouseDown(engine::Vector2 at, engine::InputFrame& frame);
    void MouseMove(engine::Vector2 at, engine::InputFrame& frame);
    void MouseUp(engine::Vector2 at, engine::InputFrame& frame);
    void FingerDown(int64_t finger, engine::Vector2 at, engine::InputFrame& frame);
    void FingerMove(int64_t finger, engine::Vector2 at, engine::InputFrame& frame);
    void FingerUp(int64_t finger, engine::Vector2 at, engine::InputFrame& frame);

  private:
    engine::Vector2 ToView(engine::Vector2 at) const;
    int Slot(int64_t finger, bool take);

    int _windowW = kDesignWidth, _windowH = kDesignHeight, _outW = kDesignWidth,
        _outH = kDesignHeight;
    ViewRect _view{0, 0, kDesignWidth, kDesignHeight};
    bool _mouseHeld = false;
    std::optional<int64_t> _pointerFinger;
    std::vector<std::optional<int64_t>> _slots;  // engine finger id = slot index
};

}  // namespace platform
