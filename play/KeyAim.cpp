/*
 * A new direction turns the aim one full step at once and restarts the count; 36 ticks into the
 * hold, halfway up the ramp, the rate is 75 degrees a second.
 */
#include "play/KeyAim.h"

#include <algorithm>

#include "engine/Time.h"

float KeyAim::Tick(int direction) {
    if (direction != _direction) {
        _direction = direction;
        _held = 0;
        return STEP * static_cast<float>(direction);
    }
    if (direction == 0) return 0;
    ++_held;
    if (_held < DELAY_TICKS) return 0;
    const float ramp = std::min(1.f, static_cast<float>(_held - DELAY_TICKS) / RAMP_TICKS);
    const float rate = START_RATE + (TOP_RATE - START_RATE) * ramp;
    return static_cast<float>(direction) * rate / engine::Time::kTicksPerSecond;
}
