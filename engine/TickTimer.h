// Counts the ticks of a timed motion, so that a motion of d seconds lasts exactly as many ticks as
// Wait(d) and its elapsed seconds come from the tick count, never from a sum of frame times.
#pragma once

#include <cstdint>

#include "engine/Sequence.h"
#include "engine/Time.h"

namespace engine {

class TickTimer {
  public:
    // A duration of zero or less has no ticks: the motion ends at once.
    explicit TickTimer(float durationSeconds)
        : _total(durationSeconds > 0 ? Wait::TicksFor(durationSeconds) : 0) {}

    // True while ticks of the duration are left.
    bool running() const { return _ticks < _total; }
    // Counts one tick.
    void Step() { ++_ticks; }
    int64_t ticks() const { return _ticks; }
    int64_t totalTicks() const { return _total; }
    // Seconds elapsed after the ticks counted so far.
    float elapsed() const { return static_cast<float>(_ticks) / Time::kTicksPerSecond; }

  private:
    int64_t _total;
    int64_t _ticks = 0;
};

}  // namespace engine
