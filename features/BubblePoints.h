// What a bubble is worth when it ends: popped, from the scoring streak; dropped, from the
// dropping streak; thrown up at victory. The bubble reports these points as it ends, and play
// adds up the same rules when it foresees the score of a won level.
#pragma once

namespace Scoring {

// Points of one bubble: popped from the scoring streak S, dropped from the dropping streak D.
int PoppedPoints(int shootScoredCount, bool kid);
int DroppedPoints(int shootDropedCount, bool kid);
// Points of every bubble thrown up at victory.
inline constexpr int SHOOT_UP_POINTS = 500;

}  // namespace Scoring
