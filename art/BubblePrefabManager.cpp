/*
 * Turns a bubble number into the name of the template or sprite that draws it. GetPrefab passes a
 * lookup to the published instance, which asks the endless or the level table and spells the
 * answer as a template name. For chains, locks and bumpers it also notes a rotation under that
 * name. The template builder reads that back through RotationOf, so the lookup has to come before
 * the object is built.
 */
#include "art/BubblePrefabManager.h"

#include <map>

#include "art/BubbleTemplates.h"
#include "art/EndlessTemplates.h"
#include "data/BubbleKinds.h"
#include "data/BubblePrefabTable.h"
#include "data/EndlessKinds.h"
#include "data/GlobalData.h"
#include "engine/Services.h"

namespace {

// The rotation of each chain, lock and bumper template as last chosen; kept with the engine's
// services like the templates themselves.
struct TemplateRotations {
    std::map<std::string, float> byName;
};
std::map<std::string, float>& Rotations() {
    return engine::Services::Current().Own<TemplateRotations>().byName;
}

// These strings must match the names the templates are registered under, including the lower-case
// dragonEgg. The index is appended, so a Lock choice with index 12 gives BubbleLock12; families
// with a single template ignore it.
std::string TemplateName(const BubblePrefabTable::PrefabChoice& c) {
    using F = BubblePrefabTable::PrefabFamily;
    const std::string i = std::to_string(c.index);
    switch (c.family) {
        case F::None:
            return "BubbleTransparent";
        case F::Normal:
            return "BubbleNormal" + i;
        case F::Special:
            return c.index == 3   ? "BubbleCloud"
                   : c.index == 2 ? "BubbleDeath"
                                  : "BubbleSpecial" + i;
        case F::Bumper:
            return "BubbleBumper" + i;
        case F::Chain:
            return "BubbleChain" + i;
        case F::Lock:
            return "BubbleLock" + i;
        case F::Fire:
            return "BubbleFire";
        case F::Water:
            return "BubbleWater";
        case F::Leaf:
            return "BubbleLeaf";
        case F::Sun:
            return "BubbleSun";
        case F::Rainbow:
            return "BubbleRainbow";
        case F::Metal:
            return "BubbleMetal";
        case F::Spike:
            return "BubbleSpike";
        case F::Ice:
            return "BubbleIce";
        case F::DragonEgg:
            return "dragonEgg";
        case F::LanternDrain:
            return "LanternDrain";
        case F::Gift:
            return "BubbleGift";
        case F::Smoke:
            return "BubbleSmoke";
        case F::Cannon:
            return "BubbleCannon";
        case F::Kid:
            return "Kid";
        case F::DragonEffect:
            return "dragonEffect";
        case F::ScoreText:
            return "ScoreText";
        case F::Badboon:
            return "BubbleBadboon";
        case F::Plus:
            return "BubblePlus";
    }
    return "BubbleNormal0";
}

}  // namespace

void BubblePrefabManager::Awake() {
    BubbleTemplates::Register();
    EndlessTemplates::Register();
    _instance = this;
}

void BubblePrefabManager::OnDestroy() {
    // The check keeps a newer registry published when an older one is destroyed after being
    // replaced.
    if (_instance == this) _instance = nullptr;
}

std::string BubblePrefabManager::GetPrefab(int id, int& replacement) {
    if (_instance == nullptr) return "";
    return _instance->GetBubbleWithID(id, replacement);
}

std::string BubblePrefabManager::GetBubbleWithID(int id, int& replacement) {
    // The endless board numbers its kinds its own way, and so do the launcher's shots there.
    if (GlobalData::gameMode == GlobalData::ENDLESS_MODE) return EndlessKinds::TemplateOf(id);
    const auto choice = BubblePrefabTable::GetBubbleWithID(id, GlobalData::GetCurrentLevel());
    // A negative colour leaves the caller's value alone, so a starting -1 still means no
    // replacement afterwards.
    if (choice.replacementColour >= 0) replacement = choice.replacementColour;
    std::string name = TemplateName(choice);
    using F = BubblePrefabTable::PrefabFamily;
    // The rotation is kept per template name, not per bubble: a lookup with 0 followed by one with
    // 90 for the same name leaves 90 for whatever is built next.
    if (choice.family == F::Chain || choice.family == F::Lock || choice.family == F::Bumper)
        Rotations()[name] = choice.rotationZ;
    return name;
}

float BubblePrefabManager::RotationOf(const std::string& templateName) {
    auto it = Rotations().find(templateName);
    return it == Rotations().end() ? 0.f : it->second;
}

std::string SpriteManager::GetSprite(int id) {
    return BubblePrefabTable::BubbleSpriteIndex(id) >= 0 ? ColourSprite(id) : "";
}

// Only a Normal kind with a Fixed pick has a sprite of its own, and its templateIndex must be a
// valid place in NORMAL_SPRITES; other kinds show bubble_random.
std::string SpriteManager::ColourSprite(int id) {
    const BubbleKinds::BubbleKind& k = BubbleKinds::Kind(id);
    const bool colour =
        k.prefab == BubblePrefabTable::PrefabFamily::Normal && k.pick == BubbleKinds::Pick::Fixed;
    return colour ? BubbleTemplates::NORMAL_SPRITES[static_cast<size_t>(k.templateIndex)]
                  : "bubble_random";
}
