/*
 * Holds the schedule of each lantern power as plain data: a list of beats, each with a wait, a
 * step and, for sweeps and vines, where and how it applies. The small helpers build the beats, the
 * table orders them by effect number, and For hands out one list by reference. Nothing is played
 * here.
 */
#include "features/PowerTimeline.h"

#include <array>
#include <cstddef>

namespace {

using S = PowerStep;

PowerBeat Step(S step, float wait = 0) {
    return {wait, step};
}
// A water sweep from the bubble's column (plus `offset`) to column `to`.
PowerBeat WaterFromBubble(int offset, int to, int rowFrom, int rowTo, int type, float wait = 0) {
    // The true marks the start column as relative to the bubble. For a bubble in column 5, offset
    // 0 to 12 covers columns 5 to 12 and offset -1 to 0 covers 4 down to 0, so the pair crosses
    // the board without washing the bubble's column twice.
    return {wait, S::Water, offset, true, to, rowFrom, rowTo, type};
}
PowerBeat Sweep(S step, int from, int to, int rowFrom, int rowTo, float wait = 0) {
    // The false makes `from` a fixed board column. The order of the two columns gives the
    // direction: 12 to 0 runs against 0 to 12.
    return {wait, step, from, false, to, rowFrom, rowTo, 0};
}
PowerBeat Leaf(int type, bool low = false, float wait = 0) {
    // The type is the bush type of Effect::BreakLeafBubble. In the table below, low is set just
    // for type 2, the bush across the board.
    PowerBeat b{wait, S::Leaf};
    b.type = type;
    b.low = low;
    return b;
}

// The index is the effect number, and the order of entries must not change. Up to 15 it is a sum
// of powers: fire 1, water 2, vine 4, sun 8, so fire + vine + sun is 1 + 4 + 8 = 13. The empty
// entry 0 keeps the numbers aligned, and 16 follows the sums as a separate case.
const std::array<std::vector<PowerBeat>, 17> kTimelines = {{
    {},
    // 1 fire
    {Step(S::CueFire), Step(S::HideBody), Step(S::Fire)},
    // 2 water: both ways along the bubble's row
    {Step(S::HideAllParts), Step(S::CueWater), WaterFromBubble(0, 12, 0, 0, 0),
     WaterFromBubble(-1, 0, 0, 0, 0)},
    // 3 fire + water
    {Step(S::HideBody), Step(S::CueFire), Step(S::CueWater), Step(S::Fire),
     WaterFromBubble(0, 12, -1, 1, 1, 0.6f), WaterFromBubble(-1, 0, -1, 1, 1)},
    // 4 vine
    {Step(S::HideVine), Step(S::CueVine), Leaf(0)},
    // 5 fire + vine
    {Step(S::CueFire), Step(S::HideBody), Step(S::Fire), Step(S::CueVine, 0.6f), Leaf(3)},
    // 6 water + vine
    {Step(S::HideBody), Step(S::CueWater), WaterFromBubble(0, 12, -1, 1, 0),
     WaterFromBubble(-1, 0, -1, 1, 0), Step(S::CueVine, 1.f), Leaf(1)},
    // 7 fire + water + vine
    {Step(S::HideAllParts), Step(S::CueVine), Leaf(2, true), Step(S::CueWater, 1.5f),
     Sweep(S::Water, 12, 0, -3, 3), Step(S::CueFire, 1.5f), Sweep(S::FireSweep, 0, 12, -3, 3),
     Step(S::Rest, 1.5f)},
    // 8 sun
    {Step(S::CueSun), Step(S::Sun), Step(S::Rest, 0.2f)},
    // 9 fire + sun
    {Step(S::CueFire), Step(S::HideAllParts), Step(S::Fire), Step(S::CueSun, 0.7f),
     Step(S::ShowSun), Step(S::SunFire), Step(S::Rest, 0.7f)},
    // 10 water + sun
    {Step(S::HideAllParts), Step(S::CueSun), Step(S::Sun), Step(S::CueWater, 1.2f),
     WaterFromBubble(0, 12, 0, 1, 0), WaterFromBubble(-1, 0, 0, 1, 0), Step(S::Rest, 1.f)},
    // 11 fire + water + sun
    {Step(S::HideAllParts), Step(S::CueSun), Step(S::EarthRun), Step(S::CueWater, 1.8f),
     Sweep(S::Water, 12, 0, -3, 3), Step(S::CueFire, 1.5f), Sweep(S::FireSweep, 0, 12, -3, 3),
     Step(S::Rest, 2.3f)},
    // 12 vine + sun
    {Step(S::HideVine), Step(S::CueSun), Step(S::Sun), Step(S::CueVine, 0.8f), Leaf(0)},
    // 13 fire + vine + sun
    {Step(S::HideBody), Step(S::CueSun), Step(S::EarthRun), Step(S::CueVine, 1.8f), Leaf(2, true),
     Step(S::CueFire, 1.5f), Sweep(S::FireSweep, 0, 12, -3, 3), Step(S::Rest, 1.8f)},
    // 14 water + vine + sun
    {Step(S::HideBody), Step(S::CueSun), Step(S::EarthRun), Step(S::CueVine, 1.8f), Leaf(2, true),
     Step(S::CueWater, 1.5f), Sweep(S::Water, 11, 0, -3, 3), Step(S::Rest, 1.5f)},
    // 15 all four, or the dragon egg
    {Step(S::HideBody), Step(S::CueDragon1), Step(S::BurstDragon), Step(S::Crystal, 0.3f),
     Step(S::EnableBird, 0.2f), Step(S::DisableBird, 0.6f), Step(S::CueDragon2),
     Sweep(S::FireSweep, 5, 0, -4, 4), Sweep(S::Water, 6, 12, -4, 4), Step(S::CueDragon2, 0.5f),
     Step(S::Rest, 0.5f)},
    // 16 the rainbow booster
    {Step(S::HideRainbow), Step(S::Burst)},
}};

}  // namespace

namespace PowerTimeline {

const std::vector<PowerBeat>& For(int effectID) {
    static const std::vector<PowerBeat> kNone;
    // Accepts 1 to 16; 0, negative and larger numbers get an empty list, so a caller can loop over
    // the result unchecked. That list is static because the function returns a reference, which
    // must outlive the call.
    if (effectID < 1 || effectID >= static_cast<int>(kTimelines.size())) return kNone;
    return kTimelines[static_cast<size_t>(effectID)];
}

}  // namespace PowerTimeline
