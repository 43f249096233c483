/*
 * Answers questions about a bubble number from its row in the kind table, so no test here compares
 * numbers itself. RandomSetIndex turns a random identifier into a set position.
 * GetRandomNormalBubble draws from that set, or falls back to RandomPlainColour.
 */
#include "data/BubbleIDs.h"

#include "data/BubbleKinds.h"
#include "engine/Random.h"

namespace BubbleIDs {

using BubbleKinds::Kind;

bool IsNormalID(int id) {
    return Kind(id).matchable;
}

bool IsSmoke(int id) {
    return Kind(id).turn == BubbleKinds::Turn::Smoke;
}

bool IsCannon(int id) {
    return Kind(id).turn == BubbleKinds::Turn::Cannon;
}

bool IsABounce(int id) {
    return Kind(id).bumper != BubbleKinds::Bumper::None;
}

bool IsChain(int id) {
    return Kind(id).link == BubbleKinds::Link::Chain;
}

bool IsLock(int id) {
    return Kind(id).link == BubbleKinds::Link::Lock;
}

bool IsGift(int id) {
    return Kind(id).gift;
}

int LockCodeOf(int id) {
    const BubbleKinds::BubbleKind& k = Kind(id);
    // The link test matters because bumpers have an axis too: lock 45 gives 3, but bumper 29, also
    // rising left, gives 0.
    return k.link == BubbleKinds::Link::None ? 0 : static_cast<int>(k.axis);
}

float TemplateRotationOf(int id) {
    const BubbleKinds::BubbleKind& k = Kind(id);
    const bool turned = k.link != BubbleKinds::Link::None || k.bumper != BubbleKinds::Bumper::None;
    return turned ? BubbleKinds::RotationOf(k.axis) : 0.0f;
}

int RandomSetIndex(int value) {
    const BubbleKinds::BubbleKind& k = Kind(value);
    return k.randomIdentifier ? k.index : -1;
}

bool isRandomID(int value) {
    return Kind(value).randomIdentifier;
}

int RandomPlainColour() {
    // The upper bound is exclusive, so GREEN + 1 keeps colour 3 in the draw.
    return engine::Random::Range(BLUE, GREEN + 1);
}

int GetRandomNormalBubble(int value, const std::vector<std::vector<int>>& randomlist) {
    const int set = RandomSetIndex(value);
    // Identifier 61 needs set 12, so a list of only 12 sets takes the fallback.
    if (set < 0 || static_cast<size_t>(set) >= randomlist.size() || randomlist[set].empty())
        return RandomPlainColour();
    const auto& colours = randomlist[set];
    return colours[engine::Random::Range(0, static_cast<int>(colours.size()))];
}

}  // namespace BubbleIDs
