// A tween of d seconds takes exactly as many ticks as Wait(d): motions count ticks instead of
// adding frame times in a float, which ran one tick long on round durations.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/World.h"
#include "features/MovingQueue.h"

using engine::Vector3;

namespace {

engine::Sequence MarkAfter(float seconds, int64_t* resumedAt) {
    co_await engine::Wait(seconds);
    *resumedAt = engine::Time::frameCount();
}

}  // namespace

TEST(TweenTiming, ATweenEndsOnTheTickItsWaitWouldEnd) {
    for (float duration : {0.15f, 0.25f, 0.5f, 1.f, 1.5f, 2.f}) {
        SCOPED_TRACE(duration);
        engine::World w;
        auto* obj = w.CreateObject("mover");
        auto* mover = obj->AddComponent<MovingQueue>();
        auto* clock = w.CreateObject("clock");
        int64_t waitEnded = -1;
        // Far enough that the tween never stops early by reaching its destination.
        mover->moveTo(Vector3(100, 0, 0), duration);
        clock->StartSequence(MarkAfter(duration, &waitEnded));
        int64_t tweenEnded = -1;
        for (int i = 0; i < 300 && (tweenEnded < 0 || waitEnded < 0); ++i) {
            w.Tick({});
            if (tweenEnded < 0 && !mover->isMoving) tweenEnded = engine::Time::frameCount();
        }
        EXPECT_EQ(tweenEnded, waitEnded);
        EXPECT_FLOAT_EQ(obj->position().x, 100.f);
        EXPECT_FLOAT_EQ(mover->TimeMoved, static_cast<float>(engine::Wait::TicksFor(duration)) /
                                              engine::Time::kTicksPerSecond);
    }
}
