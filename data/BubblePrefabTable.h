// Which visual template draws a bubble number, turned by how much. `BubblePrefabManager` and
// `SpriteManager`, the game scene's registries, answer with the templates and sprites these
// entries name; the art itself comes with the bubble entity.
#pragma once

namespace BubblePrefabTable {

enum class PrefabFamily {
    None,  // drawn with no template (the neutralised bubble: a transparent sprite)
    Normal,
    Special,
    Bumper,
    Chain,
    Lock,
    Fire,
    Water,
    Leaf,
    Sun,
    Rainbow,
    Metal,
    Spike,
    Ice,
    DragonEgg,
    LanternDrain,
    Gift,
    Smoke,
    Cannon,
    Kid,
    DragonEffect,
    ScoreText,
    Badboon,
    Plus,
};

struct PrefabChoice {
    PrefabFamily family = PrefabFamily::None;
    // Entry within the family: normal 0-6, special 0-3, bumper 0-2, and for chains and locks the
    // family's first kind (16, 35, 38 and 19, 44, 47). 0 for families with one template.
    int index = 0;
    // Rotation about z, in degrees, set on the template itself before it is returned, so that
    // every instance made from it carries it.
    float rotationZ = 0.0f;
    // A colour to use instead of the number asked for; -1 unless the number is no kind.
    int replacementColour = -1;
};

inline constexpr const char* ID_NOT_EXIST_WARNING = "WARNING !!!!!!!!!!!!!!!!!!! ID NOT EXIST  -> ";

// The template of bubble number `id` (`GetBubbleWithID`), as the kind table's row of `id` names
// it. Kinds drawn with a random normal template take one of 0-3, or 0-5 above level 210,
// `currentLevel` being `GlobalData::GetCurrentLevel()`. A number without a template logs the
// warning above followed by the number, draws a colour 0-3 and answers with it as the
// replacement colour.
PrefabChoice GetBubbleWithID(int id, int currentLevel);

// The registry's random normal template: 0-3, or 0-5 above level 210.
int RandomNormalTemplate(int currentLevel);

// Entry of `SpriteManager`'s `BubbleSprites` for `id` (0-4), or -1 when there is none.
int BubbleSpriteIndex(int id);

}  // namespace BubblePrefabTable
