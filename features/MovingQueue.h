// The game's small tween component: moves its object in world or local space along a straight
// line plus an arc offset that rises and falls back, optionally after a delay; also sucks an
// object into a point and shrinks it. Launcher bubbles, the camera, kids and popups use it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "engine/Sequence.h"

class MovingQueue : public engine::Component {
  public:
    // Total seconds spent moving over the component's whole life (never reset).
    float TimeMoved = 0;
    // True while tweenTo runs.
    bool isMoving = false;

    using Action = std::function<void()>;

    // Stops every sequence of this object and starts tweenTo; the follow-up action is dropped.
    void moveTo(engine::Vector3 destination, float duration, engine::Vector3 manipulate = {},
                Action nextAction = nullptr, float delayTime = 0);
    engine::Sequence tweenTo(engine::Vector3 destination, float duration,
                             engine::Vector3 manipulate = {}, Action nextAction = nullptr,
                             float delayTime = 0);
    // Stops every sequence and starts tweenToLocal, which calls nextAction at its end.
    void moveToLocal(engine::Vector3 destination, float duration, engine::Vector3 manipulate = {},
                     Action nextAction = nullptr);
    engine::Sequence tweenToLocal(engine::Vector3 destination, float duration,
                                  engine::Vector3 manipulate = {}, Action nextAction = nullptr);
    // Moves into a point while shrinking, then destroys the object.
    void SuckInto(engine::Vector3 destination, float duration, engine::Vector3 manipulate = {},
                  Action nextAction = nullptr);
    engine::Sequence SuckInto1(engine::Vector3 destination, float duration,
                               engine::Vector3 manipulate, Action nextAction);
    engine::Sequence ScaleTo(engine::Vector3 scale, float duration);

    // The engine's ping-pong: t folded into [0, length] by bouncing.
    static float PingPong(float t, float length);
    // Where a tween of `duration` with arc `manipulate` puts its object t seconds in.
    static engine::Vector3 TweenPoint(engine::Vector3 start, engine::Vector3 destination,
                                      engine::Vector3 manipulate, float t, float duration);

  private:
    // Adds one tick to TimeMoved, which is derived from the tick count.
    void CountMovedTick();
    int64_t _ticksMoved = 0;
};
