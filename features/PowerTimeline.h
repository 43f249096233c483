// What a bubble carrying lantern powers (or the rainbow) shows as it pops: one timeline per
// power combination (effectID 1-15: fire 1, water 2, vine 4, sun 8 and their sums, 15 also the
// dragon egg; 16 the rainbow). A timeline is a list of beats, each an optional wait and then one
// step: a sound cue, a part of the bubble hidden or shown, or an operation of Effect with its
// cells given relative to the bubble. The effects work fills Effect; the timings live here.
#pragma once

#include <vector>

enum class PowerStep {
    Rest,          // only the wait before it
    HideBody,      // the bubble's body
    HideAllParts,  // the body and every power overlay
    HideVine,
    ShowSun,
    HideRainbow,
    Burst,  // the body shown again and its "Burst" clip
    CueFire,
    CueWater,
    CueVine,
    CueSun,
    CueDragon1,
    CueDragon2,
    Fire,       // Effect::ActiveFire at the bubble's cell
    Water,      // Effect::ActiveWaterCombineEffect over columns and rows
    FireSweep,  // Effect::ActiveFireCombineEffect over columns and rows
    Leaf,       // Effect::BreakLeafBubble at the bubble (or three rows below it: `low`)
    Sun,        // the sun's earth burst at the bubble's cell
    SunFire,    // the sun and fire burst
    EarthRun,   // Effect::ActiveEarthRun from the bubble's cell
    BurstDragon,
    Crystal,
    EnableBird,
    DisableBird,
};

struct PowerBeat {
    float wait = 0;  // seconds before the step
    PowerStep step = PowerStep::Rest;
    // Water and FireSweep: columns fromColumn (plus the bubble's column when fromBubble) to
    // toColumn, rows the bubble's row + rowFrom to + rowTo. Water and Leaf: the effect's type.
    int fromColumn = 0;
    bool fromBubble = false;
    int toColumn = 0;
    int rowFrom = 0, rowTo = 0;
    int type = 0;
    bool low = false;  // Leaf: three rows below the bubble, at the left of the field
};

namespace PowerTimeline {

// The timeline of a power combination; empty for 0 and for any number that is none.
const std::vector<PowerBeat>& For(int effectID);

}  // namespace PowerTimeline
