// The scoring rules of play as plain functions: stars for a final score, where the star marks
// sit on the bar and how far the bar fills. The points of one bubble are the bubble's own rules
// (features/BubblePoints.h), which this header brings along.
#pragma once

#include <array>

#include "features/BubblePoints.h"

namespace Scoring {

// Stars of a won level: 3 at the third threshold, 2 at the second, else 1 (a win earns one).
int StarsFor(int score, const std::array<int, 3>& targets);
// x of star mark i on the bar, whose ends are -50 and 50: the third mark sits at 50.
float StarMarkX(int i, const std::array<int, 3>& targets);
// Target fill of the star bar for a score: runs a little ahead of it and is full a little above
// the third threshold. Keeps `current` when the third threshold is 0.
float StarBarScale(int score, const std::array<int, 3>& targets, float current);
inline constexpr int LAST_LEVEL = 300;

}  // namespace Scoring

#include <string>

namespace Scoring {
// A score with thousands separators, as the HUD shows it: 12345 -> "12,345".
std::string FormatThousands(int value);
}  // namespace Scoring
