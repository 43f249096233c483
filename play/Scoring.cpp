/*
 * Turns scores and thresholds into star counts, bar geometry and HUD text with plain arithmetic
 * that keeps no state.
 */
#include "play/Scoring.h"

namespace Scoring {

int StarsFor(int score, const std::array<int, 3>& targets) {
    if (score >= targets[2]) return 3;
    if (score >= targets[1]) return 2;
    return 1;
}

float StarMarkX(int i, const std::array<int, 3>& targets) {
    if (targets[2] == 0) return 50.f;  // a level without thresholds: every mark at the end
    return 100.f * static_cast<float>(targets[static_cast<size_t>(i)]) /
               static_cast<float>(targets[2]) -
           50.f;
}

float StarBarScale(int score, const std::array<int, 3>& targets, float current) {
    float s = current;
    if (targets[2] > 0) s = static_cast<float>(score) / (static_cast<float>(targets[2]) * 1.072f);
    // With a third threshold of 1000, a score of 1000 fills 0.988 of the bar and about 1013 fills
    // it; a score of 0 misses the lead and stays empty.
    if (s > 0) s += 0.055f;
    if (s > 1) s = 1;
    return s;
}

}  // namespace Scoring

namespace Scoring {

std::string FormatThousands(int value) {
    const bool negative = value < 0;
    // Widened before the sign flips, because the lowest int has no positive counterpart.
    std::string digits = std::to_string(negative ? -static_cast<long long>(value) : value);
    std::string out;
    const int n = static_cast<int>(digits.size());
    for (int i = 0; i < n; ++i) {
        out.push_back(digits[static_cast<size_t>(i)]);
        const int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out.push_back(',');
    }
    return negative ? "-" + out : out;
}

}  // namespace Scoring
