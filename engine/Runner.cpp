#include <algorithm>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Time.h"
#include "engine/World.h"

namespace engine {
namespace {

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

    StepClock clock;
    InputFrame pending;
    bool open = true;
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
        } else {
            platform.Sleep(clock.SecondsUntilNextTick());
        }
    }
    if (!options.screenshotPath.empty()) platform.SaveScreenshot(options.screenshotPath);
    return stats;
}

}  // namespace engine
