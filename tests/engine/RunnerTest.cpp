// The main loop: fixed ticks from the wall clock, and no drawing when nothing visible changed.
#include <gtest/gtest.h>

#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "platform/headless/HeadlessPlatform.h"

using namespace engine;

namespace {

// A window whose clock advances by one refresh per loop iteration.
class FakeWindow : public Platform {
  public:
    explicit FakeWindow(double hz) : _hz(hz) {}
    bool headless() const override { return false; }
    bool PollEvents(InputFrame&) override { return true; }
    void Present(const DrawList& list) override {
        ++presented;
        // Only the pass under test is recorded. What was drawn and what the newest tick left are
        // taken at the same moment, so the test can compare them later.
        if (_frame == redrawAt && !list.items.empty()) {
            redrawShowed = list.items[0].m[4];
            newestAtRedraw = newest ? *newest : -1;
        }
    }
    bool NeedsRedraw() override { return _frame == redrawAt; }
    bool SaveScreenshot(const std::string&) override { return false; }
    AudioDevice& audio() override { return _audio; }
    // Time moves by calls: the first gives 0, the next 1 / hz. One loop pass equals one refresh
    // only as long as the loop reads the clock once a pass. NeedsRedraw and Present look at the
    // same counter, so they agree on the pass as long as the clock is not read between them.
    double Now() override { return _frame++ / _hz; }
    void Sleep(double) override {}
    int presented = 0;
    // The pass counter starts at 0 and rises, so -1 asks for no redraw.
    long redrawAt = -1;
    // The two start out different, so a redraw that did not happen cannot pass for a match.
    float redrawShowed = -1, newestAtRedraw = -2;
    const float* newest = nullptr;  // what the newest tick left, to compare with what was shown

  private:
    double _hz;
    long _frame = 0;
    platform::NullAudio _audio;
};

// Shifts its object on each tick, so that no two ticks leave the same picture.
struct Mover : Component {
    void Update() override { gameObject()->Translate({0.01f, 0, 0}); }
};

}  // namespace

TEST(Runner, DrawsOnlyWhenSomethingVisibleChanged) {
    World w;
    w.CreateObject("still")->AddComponent<SpriteRenderer>();
    FakeWindow window(60);
    RunOptions options;
    options.maxFrames = 120;
    auto stats = RunGame(w, window, options);
    EXPECT_EQ(stats.ticks, 120);
    EXPECT_EQ(window.presented, 1) << "a still scene is drawn once";

    auto* moving = w.CreateObject("moving");
    moving->AddComponent<SpriteRenderer>();
    moving->AddComponent<Mover>();
    FakeWindow window2(60);
    RunGame(w, window2, options);
    EXPECT_GE(window2.presented, 119);
}

TEST(Runner, TicksAtSixtyHertzOnAFastScreen) {
    World w;
    FakeWindow window(144);
    RunOptions options;
    int64_t ticks = 0;
    // Returning false ends the run, here after tick 600; maxFrames is left at its default.
    options.afterTick = [&](World&) { return ++ticks < 600; };
    RunGame(w, window, options);
    EXPECT_EQ(ticks, 600);
    // 600 ticks are ten seconds of game time: about 1,440 refreshes of a 144 Hz screen.
    EXPECT_NEAR(window.Now(), 10.0, 0.1);
}

TEST(Runner, HeadlessRunsScriptedInputOnItsTick) {
    World w;
    platform::HeadlessPlatform headless;
    headless.At(5, {InputEventType::PointerDown, {100, 200}});
    headless.At(9, {InputEventType::PointerUp, {120, 220}});
    int64_t downAt = -1, upAt = -1;
    RunOptions options;
    options.maxFrames = 20;
    // Both variables keep the latest tick that reported the event. A press that still counted as
    // new on tick 6 would therefore fail, as would one delivered late.
    options.afterTick = [&](World& world) {
        if (world.input().pointerDown()) downAt = Time::frameCount();
        if (world.input().pointerUp()) upAt = Time::frameCount();
        return true;
    };
    EXPECT_EQ(RunGame(w, headless, options).ticks, 20);
    EXPECT_EQ(downAt, 5);
    EXPECT_EQ(upAt, 9);
}

TEST(Runner, AnExposedWindowShowsTheNewestFrameAgain) {
    // A 240 Hz screen: three loop passes in four run no tick, so some of these redraws land
    // between ticks.
    for (long redrawAt = 40; redrawAt < 48; ++redrawAt) {
        World w;
        auto* moving = w.CreateObject("moving");
        moving->AddComponent<SpriteRenderer>();
        moving->AddComponent<Mover>();
        FakeWindow window(240);
        window.redrawAt = redrawAt;
        float latest = 0;
        window.newest = &latest;
        RunOptions options;
        // maxFrames counts ticks, not passes: 30 ticks take about 120 passes at 240 Hz, enough to
        // reach the last redraw at pass 47.
        options.maxFrames = 30;
        options.afterTick = [&](World&) {
            latest = moving->position().x;
            return true;
        };
        RunGame(w, window, options);
        ASSERT_GT(window.redrawShowed, 0.f);
        EXPECT_FLOAT_EQ(window.redrawShowed, window.newestAtRedraw)
            << "redraw at pass " << redrawAt;
    }
}

namespace {

// A window on a clock that moves only when the loop sleeps or waits, counting its wake-ups.
class RestingWindow : public Platform {
  public:
    bool headless() const override { return false; }
    // Runs once per wake-up, which makes it the place to count them. The tap is dated with the
    // clock as it stands, so the test can measure how long it waits for its tick.
    bool PollEvents(InputFrame& frame) override {
        ++wakeUps;
        if (wakeUps == tapAtWakeUp) {
            frame.events.push_back({InputEventType::PointerDown, {1, 1}});
            tappedAt = _now;
        }
        return true;
    }
    void Present(const DrawList&) override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    AudioDevice& audio() override { return _audio; }
    double Now() override { return _now; }
    // Only Sleep and WaitForInput move this clock; a loop that called neither would stay at time 0
    // and run no further ticks.
    void Sleep(double seconds) override { _now += seconds; }
    // Waits are counted apart from sleeps to show which way of passing time the loop chose. The
    // full time passes even when a tap is due, so the tap is found at the wake-up that follows.
    void WaitForInput(double seconds) override {
        ++waits;
        _now += seconds;
    }
    int wakeUps = 0, waits = 0, tapAtWakeUp = -1;
    double tappedAt = -1;

  private:
    double _now = 0;
    platform::NullAudio _audio;
};

}  // namespace

TEST(Runner, AWindowAtRestWakesEveryFewTicksAndRunsThemAll) {
    struct Case {
        const char* what;
        bool moving;
        int tapAtWakeUp;
    };
    // By the pace expected below, wake-up 50 falls where three ticks run at a time and wake-up 80
    // where six do, since that stage begins after about 60. The two taps thus try both lengths of
    // rest.
    for (const Case c :
         {Case{"still", false, -1}, Case{"moving", true, -1}, Case{"still, tapped once", false, 50},
          Case{"still, tapped in a long rest", false, 80}}) {
        World w;
        auto* o = w.CreateObject("o");
        o->AddComponent<SpriteRenderer>();
        if (c.moving) o->AddComponent<Mover>();
        RestingWindow window;
        window.tapAtWakeUp = c.tapAtWakeUp;
        RunOptions options;
        options.maxFrames = 330;
        double tickedTapAt = -1;
        options.afterTick = [&](World& world) {
            if (world.input().pointerDown()) tickedTapAt = window.Now();
            return true;
        };
        EXPECT_EQ(RunGame(w, window, options).ticks, 330) << c.what;
        if (c.tapAtWakeUp > 0) {
            // The limit is one tick, 1/60 s, even when the rest before it was six ticks long. The
            // tiny extra allows for rounding in the summed clock.
            EXPECT_LE(tickedTapAt - window.tappedAt, Time::kFrameTime + 1e-9)
                << "a tap at rest is ticked by the next tick";
        }
        if (c.moving) {
            // A moving scene has to be drawn tick by tick, so the loop may not rest at all and
            // wakes at least once for each of the 330 ticks.
            EXPECT_EQ(window.waits, 0) << c.what;
            EXPECT_GE(window.wakeUps, 330) << c.what;
        } else {
            // Thirty ticks one by one, three ticks a wake-up to tick 120, then six.
            EXPECT_NEAR(window.wakeUps, 30 + 30 + 35, 3) << c.what;
            // Of the 95 wake-ups, (120 - 30) / 3 = 30 and (330 - 120) / 6 = 35 come from rests, 65
            // in all; 60 leaves a little room.
            EXPECT_GE(window.waits, 60) << c.what;
        }
    }
}
