/*
 * Turns a streak into one bubble's points; popped points level off above seven.
 */
#include "features/BubblePoints.h"

namespace Scoring {

int PoppedPoints(int s, bool kid) {
    if (s > 7) return kid ? 570 : 70;
    return s * 10 - 10 + (kid ? 510 : 10);
}

int DroppedPoints(int d, bool kid) {
    return d * 40 + (kid ? 510 : 20);
}

}  // namespace Scoring
