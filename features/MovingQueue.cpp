/*
 * Moves an object by recomputing its place each frame from the start point and the elapsed time,
 * so rounding does not build up along the path. The world and local tweens share TweenPoint and
 * finish by setting the exact destination. moveTo, moveToLocal and SuckInto first stop the running
 * sequences, so that two tweens do not write the same position. SuckInto then runs a move and a
 * shrink side by side and ends by destroying the object.
 */
#include "features/MovingQueue.h"

#include <cmath>

#include "engine/TickTimer.h"
#include "engine/Time.h"
#include "engine/World.h"

using engine::Vector3;

// With length 2, t = 3 folds to 1, and t = -1 is first shifted to 3 and also gives 1. A length of
// zero or less returns 0 before fmod could divide by zero.
float MovingQueue::PingPong(float t, float length) {
    if (length <= 0) return 0;
    const float twice = 2.f * length;
    float m = std::fmod(t, twice);
    if (m < 0) m += twice;
    return length - std::fabs(m - length);
}

Vector3 MovingQueue::TweenPoint(Vector3 start, Vector3 destination, Vector3 manipulate, float t,
                                float duration) {
    const float u = duration > 0 ? engine::Mathf::Clamp01(t / duration) : 1.f;
    // The arc is counted in seconds and capped at 1, so the duration sets its height. A 1 s tween
    // reaches only half of manipulate at its midpoint, while a 4 s tween holds all of it from
    // second 1 to second 3. A zero duration has no arc and gives the destination at once.
    const float arc = engine::Mathf::Clamp01(PingPong(t, duration / 2.f));
    return Vector3::Lerp(start, destination, u) + manipulate * arc;
}

void MovingQueue::CountMovedTick() {
    ++_ticksMoved;
    // Dividing a whole tick count avoids the drift that adding a small fraction each tick would
    // cause.
    TimeMoved = static_cast<float>(_ticksMoved) / engine::Time::kTicksPerSecond;
}

void MovingQueue::moveTo(Vector3 destination, float duration, Vector3 manipulate, Action,
                         float delayTime) {
    StopAllSequences();
    StartSequence(tweenTo(destination, duration, manipulate, nullptr, delayTime));
}

engine::Sequence MovingQueue::tweenTo(Vector3 destination, float duration, Vector3 manipulate,
                                      Action, float delayTime) {
    // Set before the delay, so a waiting object already counts as moving. The start point is read
    // after the delay, so a move made in the meantime is taken into account.
    isMoving = true;
    if (delayTime > 0) co_await engine::Wait(delayTime);
    engine::SceneObject* obj = gameObject();
    const Vector3 start = obj->position();
    engine::TickTimer timer(duration);
    while (Vector3::Distance(obj->position(), destination) >= 0.05f && timer.running()) {
        timer.Step();
        CountMovedTick();
        obj->SetPosition(TweenPoint(start, destination, manipulate, timer.elapsed(), duration));
        co_await engine::NextFrame{};
    }
    obj->SetPosition(destination);
    isMoving = false;
}

void MovingQueue::moveToLocal(Vector3 destination, float duration, Vector3 manipulate,
                              Action nextAction) {
    StopAllSequences();
    StartSequence(tweenToLocal(destination, duration, manipulate, std::move(nextAction)));
}

engine::Sequence MovingQueue::tweenToLocal(Vector3 destination, float duration, Vector3 manipulate,
                                           Action nextAction) {
    engine::SceneObject* obj = gameObject();
    const Vector3 start = obj->localPosition();
    engine::TickTimer timer(duration);
    while (Vector3::Distance(obj->localPosition(), destination) >= 0.05f && timer.running()) {
        timer.Step();
        CountMovedTick();
        obj->SetLocalPosition(
            TweenPoint(start, destination, manipulate, timer.elapsed(), duration));
        co_await engine::NextFrame{};
    }
    obj->SetLocalPosition(destination);
    // Runs after the final placement, so the action sees the object at its destination, even when
    // it was already there and the loop never ran.
    if (nextAction) nextAction();
}

void MovingQueue::SuckInto(Vector3 destination, float duration, Vector3 manipulate,
                           Action nextAction) {
    StopAllSequences();
    StartSequence(SuckInto1(destination, duration, manipulate, std::move(nextAction)));
    // The shrink is given half a second less than the move: 1.5 s for a 2 s move. At 0.5 s or less
    // it reaches its target in the first step.
    StartSequence(ScaleTo({0, 0, 0}, duration - 0.5f));
}

engine::Sequence MovingQueue::SuckInto1(Vector3 destination, float duration, Vector3 manipulate,
                                        Action) {
    engine::SceneObject* obj = gameObject();
    obj->SetPosition(obj->position() + Vector3(0, 0, -1));
    // Bounded so that a destination the lerp never reaches exactly cannot hold the object.
    engine::TickTimer timer(duration + 1.f);
    while (Vector3::Distance(obj->position(), destination) >= 0.01f && timer.running()) {
        timer.Step();
        CountMovedTick();
        const float t = timer.elapsed();
        const float u = duration > 0 ? engine::Mathf::Clamp01(t / duration) : 1.f;
        // The lerp starts from the current position, not the first one, so each frame covers the
        // share u of what is left and the object speeds up towards the point.
        obj->SetPosition(Vector3::Lerp(obj->position(), destination, u) +
                         manipulate * engine::Mathf::Clamp01(PingPong(t, duration)));
        co_await engine::NextFrame{};
    }
    obj->SetPosition(destination);
    co_await engine::Wait(0.5f);
    obj->world().Destroy(obj);
}

// Only the x scale is tested, and the loop ends once it falls below 0.1. Going from 1 to 0 in 1 s
// therefore stops just after 0.9 s, slightly above zero, and an object already below 0.1 is not
// touched.
engine::Sequence MovingQueue::ScaleTo(Vector3 scale, float duration) {
    engine::SceneObject* obj = gameObject();
    const Vector3 start = obj->localScale();
    int64_t ticks = 0;
    while (obj->localScale().x >= 0.1f) {
        ++ticks;
        const float t = static_cast<float>(ticks) / engine::Time::kTicksPerSecond;
        const float u = duration > 0 ? engine::Mathf::Clamp01(t / duration) : 1.f;
        obj->SetLocalScale(Vector3::Lerp(start, scale, u));
        if (u >= 1.f && obj->localScale().x >= 0.1f) break;  // a target scale above 0.1
        co_await engine::NextFrame{};
    }
}
