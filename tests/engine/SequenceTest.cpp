// Timed sequences: when they resume, and when they end.
#include <gtest/gtest.h>

#include "engine/Time.h"
#include "engine/World.h"

using namespace engine;

namespace {

void TickN(World& w, int n) {
    for (int i = 0; i < n; ++i) w.Tick({});
}

// Writes the frame number through the caller's pointer, so the variable must live as long as the
// sequence can still resume.
Sequence MarkAfter(float seconds, int64_t* resumedAt) {
    co_await Wait(seconds);
    *resumedAt = Time::frameCount();
}

// Never finishes by itself. It counts once when started and once for each later tick, until its
// owner or a stop call ends it.
Sequence CountTicks(int* count) {
    for (;;) {
        ++*count;
        co_await NextFrame{};
    }
}

}  // namespace

TEST(Sequence, HalfSecondWaitResumesOnThirtiethTickAfterStart) {
    World w;
    auto* o = w.CreateObject("o");
    // Moves the frame count away from 0, so the wait is measured from its start and not from the
    // start of the World.
    TickN(w, 5);
    int64_t resumed = -1;
    const int64_t started = Time::frameCount();
    o->StartSequence(MarkAfter(0.5f, &resumed));
    // At 60 ticks a second, 0.5 s is 30 ticks, so after 29 the sequence must still be waiting.
    TickN(w, 29);
    EXPECT_EQ(resumed, -1) << "must not resume before the 30th tick";
    TickN(w, 1);
    EXPECT_EQ(resumed, started + 30);
}

TEST(Sequence, WaitsRoundToWholeTicks) {
    struct Case {
        float seconds;
        int64_t ticks;
    };
    // A wait takes at least one tick, even for 0 s. Since 0.1f is slightly more than 0.1, 0.1f *
    // 60 is a hair above 6 and plain rounding up could give 7; 6 is expected.
    for (Case c : {Case{0.f, 1}, Case{0.01f, 1}, Case{0.05f, 3}, Case{0.1f, 6}, Case{0.55f, 33},
                   Case{1.f, 60}})
        EXPECT_EQ(Wait(c.seconds).ticks, c.ticks) << c.seconds;
}

TEST(Sequence, EndsWithItsOwnerButNotWithAnUnrelatedObject) {
    World w;
    auto* owner = w.CreateObject("owner");
    auto* other = w.CreateObject("other");
    auto* child = w.CreateObject("child", owner);
    int ownerTicks = 0, childTicks = 0, otherTicks = 0;
    owner->StartSequence(CountTicks(&ownerTicks));
    child->StartSequence(CountTicks(&childTicks));
    other->StartSequence(CountTicks(&otherTicks));
    TickN(w, 3);
    owner->SetActive(false);  // ends its own and its child's
    TickN(w, 3);
    owner->SetActive(true);  // reactivating does not bring them back
    TickN(w, 3);
    // One count at the start plus three ticks gives 4, and the six later ticks add nothing. The
    // unrelated object keeps going: 1 + 9 = 10.
    EXPECT_EQ(ownerTicks, 4);
    EXPECT_EQ(childTicks, 4);
    EXPECT_EQ(otherTicks, 10);

    other->StopAllSequences();
    TickN(w, 2);
    EXPECT_EQ(otherTicks, 10);
    // Ended sequences must also leave the World's running count, not merely stop resuming.
    EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(Sequence, MayDeactivateItsOwnObjectAndNestOthers) {
    World w;
    auto* o = w.CreateObject("o");
    std::vector<std::string> log;
    auto inner = [&]() -> Sequence {
        log.push_back("inner start");
        co_await Wait(0.1f);
        log.push_back("inner end");
    };
    auto outer = [&]() -> Sequence {
        // Awaiting a sequence runs it to its end before the outer one goes on. The 0.1 s wait
        // takes 6 ticks, so the 10 ticks below are enough.
        co_await inner();
        log.push_back("outer after inner");
        // SetActive returns into the body that is still running, so the next line executes and
        // "never" is logged. The sequence stops at the following co_await, which is why "never
        // either" is missing from the expected log.
        o->SetActive(false);  // the sequence ends here, safely
        log.push_back("never");
        co_await NextFrame{};
        log.push_back("never either");
    };
    o->StartSequence(outer());
    TickN(w, 10);
    EXPECT_EQ(log,
              (std::vector<std::string>{"inner start", "inner end", "outer after inner", "never"}));
    EXPECT_EQ(w.runningSequences(), 0u);
}

TEST(Sequence, EndOfFrameAndWaitUntil) {
    World w;
    auto* o = w.CreateObject("o");
    bool flag = false;
    int64_t until = -1, endOfFrame = -1;
    // Lambda coroutines keep their captures in the lambda object, so the lambdas must outlive
    // the sequences: named here, never temporaries.
    auto waitForFlag = [&]() -> Sequence {
        co_await WaitUntil([&] { return flag; });
        until = Time::frameCount();
    };
    auto waitForEndOfFrame = [&]() -> Sequence {
        co_await EndOfFrame{};
        endOfFrame = Time::frameCount();
    };
    o->StartSequence(waitForFlag());
    o->StartSequence(waitForEndOfFrame());
    TickN(w, 1);
    // A fresh World counts from 0, and the end-of-frame wait finishes within the first tick.
    EXPECT_EQ(endOfFrame, 1);
    TickN(w, 2);
    // Set between the third and fourth ticks, so the condition is first seen true in frame 4.
    flag = true;
    TickN(w, 1);
    EXPECT_EQ(until, 4);
}
