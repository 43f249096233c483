// The timelines of the lantern powers, read as data: the order, the waits and where each sweep
// runs relative to the popping bubble.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "features/PowerTimeline.h"

namespace {

float Length(const std::vector<PowerBeat>& beats) {
    return std::accumulate(beats.begin(), beats.end(), 0.f,
                           [](float t, const PowerBeat& b) { return t + b.wait; });
}

}  // namespace

TEST(PowerTimeline, FireWithWaterAndTheDragonPlaceTheirSweepsAndWaits) {
    // Fire and water: the fire at once, 0.6 s later the water both ways from the bubble's
    // column over the rows around it.
    const auto& fireWater = PowerTimeline::For(1 + 2);
    ASSERT_EQ(fireWater.size(), 6u);
    EXPECT_EQ(fireWater[0].step, PowerStep::HideBody);
    EXPECT_EQ(fireWater[3].step, PowerStep::Fire);
    EXPECT_EQ(fireWater[3].wait, 0.f);
    const PowerBeat& right = fireWater[4];
    const PowerBeat& left = fireWater[5];
    EXPECT_EQ(right.step, PowerStep::Water);
    EXPECT_FLOAT_EQ(right.wait, 0.6f);
    EXPECT_TRUE(right.fromBubble && left.fromBubble);
    EXPECT_EQ(right.fromColumn, 0);
    EXPECT_EQ(right.toColumn, 12);
    EXPECT_EQ(left.fromColumn, -1);
    EXPECT_EQ(left.toColumn, 0);
    EXPECT_EQ(left.wait, 0.f);  // both halves start together
    EXPECT_EQ(right.rowFrom, -1);
    EXPECT_EQ(right.rowTo, 1);
    EXPECT_EQ(right.type, 1);

    // All four powers (or the dragon egg): fire and water sweep from fixed columns across nine
    // rows at the same moment, and the whole show lasts 2.1 s.
    const auto& dragon = PowerTimeline::For(15);
    EXPECT_EQ(dragon.front().step, PowerStep::HideBody);
    EXPECT_FLOAT_EQ(Length(dragon), 2.1f);
    auto sweep = std::find_if(dragon.begin(), dragon.end(),
                              [](const PowerBeat& b) { return b.step == PowerStep::FireSweep; });
    ASSERT_NE(sweep, dragon.end());
    ASSERT_NE(sweep + 1, dragon.end());
    EXPECT_EQ((sweep + 1)->step, PowerStep::Water);
    EXPECT_EQ((sweep + 1)->wait, 0.f);
    EXPECT_FALSE(sweep->fromBubble);
    EXPECT_EQ(sweep->fromColumn, 5);
    EXPECT_EQ(sweep->toColumn, 0);
    EXPECT_EQ(sweep->rowTo - sweep->rowFrom, 8);

    for (int none : {0, -1, 17, 31}) EXPECT_TRUE(PowerTimeline::For(none).empty()) << none;
}
