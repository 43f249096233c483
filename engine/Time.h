// Game time, derived from the integer tick count: the simulation ticks at a fixed 60 Hz and
// seconds are never accumulated in a float.
#pragma once

#include <cstdint>

namespace engine {

class Time {
  public:
    static constexpr int kTicksPerSecond = 60;
    static constexpr float kFrameTime = 1.f / kTicksPerSecond;

    // Ticks the current world has run; the first tick is 1 (0 when no world is alive).
    static int64_t frameCount();
    // Seconds since the start of the current world, from the tick count.
    static float time() {
        return static_cast<float>(static_cast<double>(frameCount()) / kTicksPerSecond);
    }
    // The fixed frame time, the same headless and windowed.
    static constexpr float deltaTime() { return kFrameTime; }
};

// Turns wall-clock time into a number of fixed ticks to run: 60 per second whatever the screen's
// refresh rate, at most a few per frame so a stall does not turn into a burst.
class StepClock {
  public:
    explicit StepClock(int maxTicksPerFrame = 4) : _maxTicks(maxTicksPerFrame) {}
    // Call once per frame with the wall clock in seconds; returns the ticks to run now.
    int Advance(double nowSeconds);
    // Seconds until the next tick is due (for sleeping when nothing changes).
    double SecondsUntilNextTick() const;

  private:
    int _maxTicks;
    bool _started = false;
    double _last = 0;
    double _accumulator = 0;
};

}  // namespace engine
