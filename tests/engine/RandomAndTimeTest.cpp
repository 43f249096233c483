/*
 * Pins down the bounds and repeatability of random draws, and how many fixed ticks a clock hands
 * out for the time that has passed. The generator is shared state, so the tests seed it before
 * they draw. StepClock is told the time by its caller, which lets ten seconds be checked without
 * waiting.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/Random.h"
#include "engine/Time.h"

using namespace engine;

TEST(Random, IntegerRangeExcludesItsUpperBound) {
    Random::InitState(7);
    std::set<int> seen;
    for (int i = 0; i < 10000; ++i) {
        int v = Random::Range(0, 4);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 4u);
    // Equal bounds leave nothing to draw from, and the lower one is returned.
    EXPECT_EQ(Random::Range(5, 5), 5);
    EXPECT_EQ(Random::Range(-3, -2), -3);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random::InitState(3);
    for (int i = 0; i < 10000; ++i) {
        float v = Random::Range(1.f, 2.f);
        ASSERT_GE(v, 1.f);
        ASSERT_LE(v, 2.f);
    }
    // A float draw has 2^24 steps; these seeds' first draws are the lowest and the highest, so
    // both ends must come out exactly (one in 16 million draws hits each).
    Random::InitState(15115159);
    EXPECT_EQ(Random::Range(1.f, 2.f), 1.f);
    Random::InitState(8280086);
    EXPECT_EQ(Random::Range(1.f, 2.f), 2.f);
    Random::InitState(8280086);
    EXPECT_EQ(Random::Value(), 1.f);
}

TEST(Random, SameSeedGivesSameDraws) {
    auto draws = [](uint64_t seed) {
        Random::InitState(seed);
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) out.push_back(Random::Range(0, 1000));
        return out;
    };
    // The second run begins after fifty draws of the first, so InitState must reset the generator
    // completely.
    EXPECT_EQ(draws(42), draws(42));
    EXPECT_NE(draws(42), draws(43));
}

TEST(StepClock, RunsSixtyTicksASecondWhateverTheRefreshRate) {
    for (double hz : {30.0, 60.0, 144.0}) {
        StepClock clock;
        int ticks = 0;
        // The first call, at time 0, gives a tick of its own, so ten seconds make 600 + 1. At 30
        // Hz a frame has to yield two ticks; at 144 Hz more than half yield none.
        for (int frame = 0; frame <= static_cast<int>(hz * 10); ++frame)
            ticks += clock.Advance(frame / hz);
        EXPECT_NEAR(ticks, 601, 1) << hz << " Hz";
    }
}

TEST(StepClock, DropsAStallInsteadOfReplayingIt) {
    StepClock clock(4);
    EXPECT_EQ(clock.Advance(0.0), 1);
    // Five seconds would be 300 ticks, but the clock was made with a limit of 4. The rest is
    // forgotten, so the next sixtieth of a second yields one tick and not another four.
    EXPECT_EQ(clock.Advance(5.0), 4);
    EXPECT_EQ(clock.Advance(5.0 + 1.0 / 60), 1);
}
