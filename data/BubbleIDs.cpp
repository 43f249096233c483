#include "data/BubbleIDs.h"

#include <algorithm>

#include "engine/Random.h"

namespace BubbleIDs {

bool IsNormalID(int id) {
    return (id >= BLUE && id <= GREEN) || id == PURPLE || id == PINK;
}

bool IsSmoke(int id) {
    return id == 72 || id == 73 || id == 76 || id == 77;
}

bool IsCannon(int id) {
    return id >= CANNON_FIRST && id <= CANNON_LAST;
}

bool IsABounce(int id) {
    switch (id) {
        case 22:
        case 23:
        case 29:
        case 30:
        case 33:
        case 34:
        case 41:
        case 42:
        case 43:
            return true;
        default:
            return false;
    }
}

bool IsChain(int id) {
    return (id >= 16 && id <= 18) || (id >= 35 && id <= 40);
}

bool IsLock(int id) {
    return (id >= 19 && id <= 21) || (id >= 44 && id <= 49);
}

bool IsGift(int id) {
    return id >= GIFT_FIRST && id <= GIFT_LAST;
}

int LockCodeOf(int id) {
    switch (id) {
        case 16:
        case 19:
        case 35:
        case 38:
        case 44:
        case 47:
            return 1;
        case 17:
        case 20:
        case 36:
        case 39:
        case 45:
        case 48:
            return 3;
        case 18:
        case 21:
        case 37:
        case 40:
        case 46:
        case 49:
            return 2;
        default:
            return 0;
    }
}

float TemplateRotationOf(int id) {
    if (IsChain(id) || IsLock(id)) {
        switch (LockCodeOf(id)) {
            case 3:
                return -60.0f;
            case 2:
                return 60.0f;
            default:
                return 0.0f;
        }
    }
    switch (id) {
        case 29:
        case 33:
        case 42:
            return -60.0f;
        case 30:
        case 34:
        case 43:
            return 60.0f;
        default:
            return 0.0f;
    }
}

int RandomSetIndex(int value) {
    auto it = std::find(RandomRange.begin(), RandomRange.end(), value);
    return it == RandomRange.end() ? -1 : static_cast<int>(it - RandomRange.begin());
}

bool isRandomID(int value) {
    return RandomSetIndex(value) >= 0;
}

int GetRandomNormalBubble(int value, const std::vector<std::vector<int>>& randomlist) {
    const int set = RandomSetIndex(value);
    if (set < 0 || static_cast<size_t>(set) >= randomlist.size() || randomlist[set].empty())
        return engine::Random::Range(BLUE, GREEN + 1);
    const auto& colours = randomlist[set];
    return colours[engine::Random::Range(0, static_cast<int>(colours.size()))];
}

}  // namespace BubbleIDs
