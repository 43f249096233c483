/*
 * Maps a bubble number to the template that draws it. The kind table's row decides how the pick is
 * made: a fixed template with its rotation, a random normal one, or, for a number without a
 * template, a logged fallback colour. The sprite lookup reads the same row but answers only for
 * fixed picks, since a random pick has no single sprite.
 */
#include "data/BubblePrefabTable.h"

#include <string>

#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace BubblePrefabTable {
namespace {

// Normal templates that have a sprite of their own in `SpriteManager`'s `BubbleSprites`.
constexpr int BUBBLE_SPRITE_COUNT = 5;

PrefabChoice Of(PrefabFamily family, int index = 0, float rotation = 0.0f) {
    return PrefabChoice{family, index, rotation, -1};
}

}  // namespace

int RandomNormalTemplate(int currentLevel) {
    // The upper bound is excluded. Level 210 still draws from 0-3; level 211 is the first to draw
    // from 0-5.
    return engine::Random::Range(0, currentLevel > 210 ? 6 : 4);
}

PrefabChoice GetBubbleWithID(int id, int currentLevel) {
    const BubbleKinds::BubbleKind& kind = BubbleKinds::Kind(id);
    switch (kind.pick) {
        case BubbleKinds::Pick::Fixed:
            return Of(kind.prefab, kind.templateIndex, BubbleIDs::TemplateRotationOf(id));
        case BubbleKinds::Pick::RandomByLevel:
            return Of(PrefabFamily::Normal, RandomNormalTemplate(currentLevel));
        // The morph bubble shows a colour 0-3 under its question-mark overlay.
        case BubbleKinds::Pick::RandomPlain:
            return Of(PrefabFamily::Normal, BubbleIDs::RandomPlainColour());
        case BubbleKinds::Pick::Missing:
            break;
    }
    engine::Log::Warning(ID_NOT_EXIST_WARNING + std::to_string(id));
    // Drawn once and used for both template and replacement, so the colour shown and the colour
    // reported agree.
    const int colour = BubbleIDs::RandomPlainColour();
    PrefabChoice choice = Of(PrefabFamily::Normal, colour);
    choice.replacementColour = colour;
    return choice;
}

int BubbleSpriteIndex(int id) {
    const BubbleKinds::BubbleKind& kind = BubbleKinds::Kind(id);
    // Normal templates 5 and 6 fail the last test and give -1.
    const bool sprite = kind.prefab == PrefabFamily::Normal &&
                        kind.pick == BubbleKinds::Pick::Fixed &&
                        kind.templateIndex < BUBBLE_SPRITE_COUNT;
    return sprite ? kind.templateIndex : -1;
}

}  // namespace BubblePrefabTable
