#include "data/BubblePrefabTable.h"

#include <string>

#include "data/BubbleIDs.h"
#include "engine/Log.h"
#include "engine/Random.h"

namespace BubblePrefabTable {
namespace {

PrefabChoice Of(PrefabFamily family, int index = 0, float rotation = 0.0f) {
    return PrefabChoice{family, index, rotation, -1};
}

int ChainFamilyOf(int id) {
    return id <= 18 ? 16 : (id <= 37 ? 35 : 38);
}
int LockFamilyOf(int id) {
    return id <= 21 ? 19 : (id <= 46 ? 44 : 47);
}

int BumperTemplateOf(int id) {
    switch (id) {
        case 23:
        case 33:
        case 34:
            return 1;
        case 41:
        case 42:
        case 43:
            return 2;
        default:
            return 0;
    }
}

bool IsRandomColourTemplate(int id) {
    return id == 27 || id == 28 || (id >= 50 && id <= 54);
}

// Kinds with one template of their own, and the template-only numbers.
bool SingleTemplate(int id, PrefabChoice& out) {
    using namespace BubbleIDs;
    switch (id) {
        case FIRE:
            out = Of(PrefabFamily::Fire);
            return true;
        case WATER:
            out = Of(PrefabFamily::Water);
            return true;
        case VINE:
            out = Of(PrefabFamily::Leaf);
            return true;
        case SUN:
            out = Of(PrefabFamily::Sun);
            return true;
        case RAINBOW:
            out = Of(PrefabFamily::Rainbow);
            return true;
        case METAL:
            out = Of(PrefabFamily::Metal);
            return true;
        case SPIKE:
            out = Of(PrefabFamily::Spike);
            return true;
        case FROZEN:
            out = Of(PrefabFamily::Ice);
            return true;
        case DEATH:
            out = Of(PrefabFamily::Special, 2);
            return true;
        case DRAGON_EGG:
            out = Of(PrefabFamily::DragonEgg);
            return true;
        case CLOUD:
            out = Of(PrefabFamily::Special, 3);
            return true;
        case LANTERN_DRAIN:
            out = Of(PrefabFamily::LanternDrain);
            return true;
        case NEUTRALISED:
            out = Of(PrefabFamily::None);
            return true;
        case TEMPLATE_KID:
            out = Of(PrefabFamily::Kid);
            return true;
        case TEMPLATE_DRAGON_EFFECT:
            out = Of(PrefabFamily::DragonEffect);
            return true;
        case TEMPLATE_SCORE_TEXT:
            out = Of(PrefabFamily::ScoreText);
            return true;
        case TEMPLATE_BADBOON:
            out = Of(PrefabFamily::Badboon);
            return true;
        case TEMPLATE_PLUS:
            out = Of(PrefabFamily::Plus);
            return true;
        default:
            break;
    }
    if (IsGift(id)) {
        out = Of(PrefabFamily::Gift);
        return true;
    }
    if (IsSmoke(id)) {
        out = Of(PrefabFamily::Smoke);
        return true;
    }
    if (IsCannon(id)) {
        out = Of(PrefabFamily::Cannon);
        return true;
    }
    return false;
}

}  // namespace

int RandomNormalTemplate(int currentLevel) {
    return engine::Random::Range(0, currentLevel > 210 ? 6 : 4);
}

PrefabChoice GetBubbleWithID(int id, int currentLevel) {
    using namespace BubbleIDs;
    if (id >= BLUE && id <= FIFTH_NORMAL) return Of(PrefabFamily::Normal, id % 5);
    if (id == PURPLE) return Of(PrefabFamily::Normal, 5);
    if (id == PINK) return Of(PrefabFamily::Normal, 6);
    // The morph bubble shows a colour 0-3 under its question-mark overlay.
    if (id == MORPH) return Of(PrefabFamily::Normal, engine::Random::Range(BLUE, GREEN + 1));
    if (IsRandomColourTemplate(id))
        return Of(PrefabFamily::Normal, RandomNormalTemplate(currentLevel));
    if (IsChain(id)) return Of(PrefabFamily::Chain, ChainFamilyOf(id), TemplateRotationOf(id));
    if (IsLock(id)) return Of(PrefabFamily::Lock, LockFamilyOf(id), TemplateRotationOf(id));
    if (IsABounce(id))
        return Of(PrefabFamily::Bumper, BumperTemplateOf(id), TemplateRotationOf(id));
    PrefabChoice choice;
    if (SingleTemplate(id, choice)) return choice;

    engine::Log::Warning(ID_NOT_EXIST_WARNING + std::to_string(id));
    const int colour = engine::Random::Range(BLUE, GREEN + 1);
    choice = Of(PrefabFamily::Normal, colour);
    choice.replacementColour = colour;
    return choice;
}

int BubbleSpriteIndex(int id) {
    return id >= 0 && id <= 4 ? id : -1;
}

}  // namespace BubblePrefabTable
