#include "engine/Time.h"

#include "engine/World.h"

namespace engine {

int64_t Time::frameCount() {
    const World* world = World::Current();
    return world ? world->tickCount() : 0;
}

int StepClock::Advance(double now) {
    if (!_started) {
        _started = true;
        _last = now;
        _accumulator = Time::kFrameTime;  // the first frame runs one tick at once
    }
    double elapsed = now - _last;
    _last = now;
    if (elapsed < 0) elapsed = 0;
    _accumulator += elapsed;
    int ticks = static_cast<int>(_accumulator * Time::kTicksPerSecond + 1e-6);
    if (ticks > _maxTicks) {
        ticks = _maxTicks;
        _accumulator = 0;  // a stall (a dragged window, a debugger) is dropped, not replayed
    } else {
        _accumulator -= ticks * static_cast<double>(Time::kFrameTime);
        if (_accumulator < 0) _accumulator = 0;
    }
    return ticks;
}

double StepClock::SecondsUntilNextTick() const {
    double left = Time::kFrameTime - _accumulator;
    return left > 0 ? left : 0;
}

}  // namespace engine
