#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

// A window in which nothing has changed for this many ticks is at rest: from then on the loop
// wakes for input at once, and otherwise only every few ticks, which it runs together (each
// wake-up costs the window's event poll and cold caches far more than a tick): every
// kRestStride ticks, and every kDeepRestStride once the rest has lasted kDeepRestAfterTicks (a
// popup being read, a map left alone). A change brings back one wake-up a tick; at most the
// first stride - 1 ticks of something that starts on its own at rest are shown late, never
// skipped.
constexpr int kRestAfterTicks = 30;
constexpr int kRestStride = 3;
constexpr int kDeepRestAfterTicks = 120;
constexpr int kDeepRestStride = 6;

int RestStride(int restingTicks) {
    return restingTicks >= kDeepRestAfterTicks ? kDeepRestStride : kRestStride;
}

bool Finished(const RunStats& stats, const RunOptions& options) {
    return (options.maxFrames >= 0 && stats.ticks >= options.maxFrames) ||
           Application::QuitRequested();
}

void TickOnce(World& world, Platform& platform, const InputFrame& frame, RunStats& stats,
              const RunOptions& options, bool& stop) {
    world.Tick(frame);
    ++stats.ticks;
    auto commands = AudioMixer::Take();
    if (!commands.empty()) platform.audio().Submit(commands);
    if (options.afterTick && !options.afterTick(world)) stop = true;
}

}  // namespace

RunStats RunGame(World& world, Platform& platform, const RunOptions& options) {
    RunStats stats;
    DrawList last, current;
    bool stop = false;
    if (platform.headless()) {
        while (!stop && !Finished(stats, options)) {
            InputFrame frame;
            platform.ScriptInput(Time::frameCount() + 1, frame);
            TickOnce(world, platform, frame, stats, options, stop);
        }
        if (!options.screenshotPath.empty()) {
            world.BuildDrawList(current);
            platform.Present(current);
            platform.SaveScreenshot(options.screenshotPath);
        }
        return stats;
    }

    StepClock clock(std::max(4, kDeepRestStride));
    InputFrame pending;
    bool open = true;
    int restingTicks = 0;
    while (open && !stop && !Finished(stats, options)) {
        open = platform.PollEvents(pending);
        int ticks = clock.Advance(platform.Now());
        if (options.maxFrames >= 0)
            ticks = static_cast<int>(std::min<int64_t>(ticks, options.maxFrames - stats.ticks));
        for (int i = 0; i < ticks && !stop; ++i) {
            TickOnce(world, platform, pending, stats, options, stop);
            pending.events.clear();
        }
        // A tick in which nothing visible changed draws and presents nothing; `last` always
        // holds the newest frame, which a resized or exposed window shows again.
        bool changed = false;
        if (ticks > 0) {
            world.BuildDrawList(current);
            changed = stats.presented == 0 || !(current == last);
            if (changed) std::swap(last, current);
        }
        if (changed || platform.NeedsRedraw()) {
            platform.Present(last);
            ++stats.presented;
            restingTicks = 0;
        } else if (!pending.events.empty()) {
            platform.Sleep(clock.SecondsUntilNextTick());  // input is ticked by the next tick
        } else {
            restingTicks = std::min(restingTicks + ticks, kDeepRestAfterTicks);
            if (restingTicks < kRestAfterTicks)
                platform.Sleep(clock.SecondsUntilNextTick());
            else
                platform.WaitForInput(clock.SecondsUntilNextTick() +
                                      (RestStride(restingTicks) - 1) * Time::kFrameTime);
        }
    }
    if (!options.screenshotPath.empty()) platform.SaveScreenshot(options.screenshotPath);
    return stats;
}

}  // namespace engine
