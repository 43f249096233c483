// The scoring rules of play as plain functions: stars for a final score, where the star marks
// sit on the bar, how far the bar fills, the points a popped or dropped bubble is worth, and
// the keys a won level writes.
#pragma once

#include <array>

namespace Scoring {

// Stars of a won level: 3 at the third threshold, 2 at the second, else 1 (a win earns one).
int StarsFor(int score, const std::array<int, 3>& targets);
// x of star mark i on the bar, whose ends are -50 and 50: the third mark sits at 50.
float StarMarkX(int i, const std::array<int, 3>& targets);
// Target fill of the star bar for a score: runs a little ahead of it and is full a little above
// the third threshold. Keeps `current` when the third threshold is 0.
float StarBarScale(int score, const std::array<int, 3>& targets, float current);
// Points of one bubble: popped from the scoring streak S, dropped from the dropping streak D.
int PoppedPoints(int shootScoredCount, bool kid);
int DroppedPoints(int shootDropedCount, bool kid);
// Points of every bubble thrown up at victory.
inline constexpr int SHOOT_UP_POINTS = 500;
inline constexpr int LAST_LEVEL = 300;

}  // namespace Scoring

#include <string>

namespace Scoring {
// A score with thousands separators, as the HUD shows it: 12345 -> "12,345".
std::string FormatThousands(int value);
}  // namespace Scoring
