// What a backend gives the engine: input, a screen to present draw lists on, an audio device
// and a clock. The SDL2 backend opens a window; the headless one has none and runs scripted
// input as fast as it can.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Audio.h"
#include "engine/Input.h"
#include "engine/Render.h"

namespace engine {

class World;

class Platform {
  public:
    virtual ~Platform() = default;
    virtual bool headless() const = 0;
    // Appends the input seen since the last call; false once the player closed the window.
    virtual bool PollEvents(InputFrame& frame) = 0;
    // True when the screen must be drawn again although the draw list did not change (a resize,
    // an exposed window).
    virtual bool NeedsRedraw() { return false; }
    virtual void Present(const DrawList& list) = 0;
    // Saves the last presented frame as PNG; false (logged) when there is none or it fails.
    virtual bool SaveScreenshot(const std::string& path) = 0;
    virtual AudioDevice& audio() = 0;
    virtual double Now() = 0;
    virtual void Sleep(double seconds) = 0;
    // Sleeps at most `seconds`, waking early when input arrives (it is left for PollEvents).
    // Backends that cannot wait on their input just sleep.
    virtual void WaitForInput(double seconds) { Sleep(seconds); }
    // The input for one tick in a headless run (scripted); windowed backends ignore it.
    virtual void ScriptInput(int64_t /*tick*/, InputFrame& /*frame*/) {}
};

struct RunOptions {
    int64_t maxFrames = -1;      // stop after this many ticks; -1 runs until quit
    std::string screenshotPath;  // saved from the last presented frame at the end
    // Called after each tick (tools watch the game; return false to stop).
    std::function<bool(World&)> afterTick;
};

struct RunStats {
    int64_t ticks = 0;
    int64_t presented = 0;
};

// The main loop: fixed 60 Hz ticks from the wall clock (windowed) or back to back (headless),
// drawing only when what is visible changed.
RunStats RunGame(World& world, Platform& platform, const RunOptions& options);

}  // namespace engine
