#include "art/BubbleTemplates.h"

#include <string>
#include <vector>

#include "art/BubblePrefabManager.h"
#include "art/ClipKit.h"
#include "art/LanternTemplates.h"
#include "data/BubbleKinds.h"
#include "engine/Animation.h"
#include "engine/Physics.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Templates.h"
#include "engine/World.h"

using engine::Ease;
using engine::SceneObject;
using engine::TrackProperty;
using engine::World;

namespace BubbleTemplates {

namespace {

using clipkit::Clip;
using clipkit::Track;

// Ends a clip with its object hidden, so a burst leaves nothing behind.
engine::Track HideAt(float t) {
    return Track(TrackProperty::Active, {{0, 1, 0, Ease::Step}, {t, 0, 0, Ease::Step}});
}

void RegisterClips() {
    // A landed shot squashes into the board and settles.
    Clip("Touched", 0.3f,
         {Track(TrackProperty::Scale, {{0, 1, 1},
                                       {0.08f, 0.86f, 1.1f, Ease::Out},
                                       {0.18f, 1.06f, 0.95f, Ease::InOut},
                                       {0.3f, 1, 1, Ease::InOut}})});
    // A pop: swells quickly, then fades as it grows.
    Clip(
        "Burst", 0.3f,
        {Track(TrackProperty::Scale,
               {{0, 1, 1}, {0.1f, 1.22f, 1.22f, Ease::Out}, {0.28f, 1.45f, 1.45f, Ease::Out}}),
         Track(TrackProperty::Alpha, {{0, 1}, {0.1f, 0.9f, 0, Ease::Out}, {0.28f, 0, 0, Ease::In}}),
         HideAt(0.3f)});
    // A dropped bubble that reaches the bottom: a short bump, then it shrinks away.
    Clip(
        "Break", 0.3f,
        {Track(TrackProperty::Scale,
               {{0, 1, 1}, {0.08f, 1.15f, 0.9f, Ease::Out}, {0.28f, 0.2f, 0.2f, Ease::In}}),
         Track(TrackProperty::Alpha, {{0, 1}, {0.08f, 1}, {0.28f, 0, 0, Ease::In}}), HideAt(0.3f)});
    // Gold chain or padlock springs open: turns, grows and fades.
    Clip(
        "LockBreak", 0.4f,
        {Track(TrackProperty::Rotation, {{0, 0}, {0.35f, 35, 0, Ease::Out}}),
         Track(TrackProperty::Scale, {{0, 1, 1}, {0.35f, 1.35f, 1.35f, Ease::Out}}),
         Track(TrackProperty::Alpha, {{0, 1}, {0.12f, 1}, {0.35f, 0, 0, Ease::In}}), HideAt(0.4f)});
    // The ice cracks off and melts away over the thawed colour.
    Clip("IceBreak", 0.3f,
         {Track(TrackProperty::Scale, {{0, 1, 1}, {0.25f, 1.3f, 1.3f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.25f, 0, 0, Ease::In}}), HideAt(0.3f)});
    // The skull swells twice and blows up.
    Clip("DeathExplose", 0.8f,
         {Track(TrackProperty::Scale, {{0, 1, 1},
                                       {0.2f, 1.2f, 1.2f, Ease::InOut},
                                       {0.4f, 0.95f, 0.95f, Ease::InOut},
                                       {0.7f, 1.7f, 1.7f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.5f, 1}, {0.75f, 0, 0, Ease::In}}), HideAt(0.8f)});
    // The question mark fades before the colour changes under it.
    Clip("Fade", 0.5f, {Track(TrackProperty::Alpha, {{0, 1}, {0.45f, 0, 0, Ease::InOut}})});
    // The smoke cover drifts apart.
    Clip("smoke_bubble_fade_out", 0.9f,
         {Track(TrackProperty::Scale, {{0, 1, 1}, {0.85f, 1.4f, 1.4f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.85f, 0, 0, Ease::InOut}})});
    // Effect bursts: a ring or particle that opens and fades.
    Clip("EffectBurst", 0.6f,
         {Track(TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.5f, 1.3f, 1.3f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.2f, 1}, {0.55f, 0, 0, Ease::In}})});
}

SceneObject* Sprite(World& w, SceneObject* parent, const std::string& name,
                    const std::string& sprite, float size, int order) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = {size, size};
    r->sortingOrder = order;
    return o;
}

// A body: the sprite, its animator, and the rotation the registry gave the template.
SceneObject* Body(World& w, SceneObject* parent, const std::string& templateName,
                  const std::string& sprite, float size = BODY_SIZE, int order = ORDER_BODY) {
    SceneObject* o = Sprite(w, parent, templateName, sprite, size, order);
    o->AddComponent<engine::Animator>();
    o->SetLocalRotation(BubblePrefabManager::RotationOf(templateName));
    return o;
}

void Simple(const std::string& templateName, const std::string& sprite, float size = BODY_SIZE,
            int order = ORDER_BODY) {
    engine::Templates::Register(templateName, [=](World& w, SceneObject* parent) {
        return Body(w, parent, templateName, sprite, size, order);
    });
}

// An effect that plays its burst once and is destroyed by whoever shows it.
void Effect(const std::string& templateName, const std::string& sprite, float size) {
    engine::Templates::Register(templateName, [=](World& w, SceneObject* parent) {
        SceneObject* o = Body(w, parent, templateName, sprite, size, ORDER_OVERLAY + 2);
        o->GetComponent<engine::Animator>()->Play("EffectBurst");
        return o;
    });
}

void RegisterTemplates() {
    using engine::Templates;
    for (size_t i = 0; i < NORMAL_SPRITES.size(); ++i)
        Simple("BubbleNormal" + std::to_string(i), NORMAL_SPRITES[i]);
    for (int i = 0; i < 2; ++i) Simple("BubbleSpecial" + std::to_string(i), "bubble_random");
    Simple("BubbleDeath", "death");
    Simple("BubbleRainbow", "rainbow");
    Simple("BubbleMetal", "metal");
    Simple("BubbleSpike", "spike");
    Simple("BubbleIce", "ice");
    Simple("dragonEgg", "dragon_egg");
    Simple("LanternDrain", "lantern_drain");
    Simple("BubbleGift", "gift");
    Simple("BubbleTransparent", SpriteManager::TransparentBubble);
    // Power bubbles keep scale 1 on the board, so their bodies are drawn at the cell size.
    Simple("BubbleFire", "power_fire", 0.5f);
    Simple("BubbleWater", "power_water", 0.5f);
    Simple("BubbleLeaf", "power_vine", 0.5f);
    Simple("BubbleSun", "power_sun", 0.5f);
    // One template per chain and lock family, named after the family's first kind.
    using Family = BubblePrefabTable::PrefabFamily;
    for (const BubbleKinds::BubbleKind& k : BubbleKinds::All()) {
        if (k.id != k.templateIndex) continue;
        const std::string family = std::to_string(k.templateIndex);
        if (k.prefab == Family::Chain) Simple("BubbleChain" + family, "chain_" + family);
        if (k.prefab == Family::Lock) Simple("BubbleLock" + family, "lock_" + family);
    }
    for (int i = 0; i < 3; ++i) {
        const std::string name = "BubbleBumper" + std::to_string(i);
        Templates::Register(name, [=](World& w, SceneObject* parent) {
            SceneObject* o = Body(w, parent, name, "bumper_" + std::to_string(i));
            // The flat of the ring: a shot meeting it from the side turns back horizontally.
            o->AddComponent<engine::BoxCollider2D>()->size = {0.6f, 0.2f};
            return o;
        });
    }
    // The cloud shows a puff (its first child) when it pops.
    Templates::Register("BubbleCloud", [](World& w, SceneObject* parent) {
        SceneObject* o = Body(w, parent, "BubbleCloud", "cloud");
        SceneObject* puff = Sprite(w, o, "Puff", "burst_ring", BODY_SIZE, ORDER_OVERLAY);
        puff->AddComponent<engine::Animator>();
        puff->SetActive(false);
        return o;
    });
    // The smoke bubble's cover is its first child.
    Templates::Register("BubbleSmoke", [](World& w, SceneObject* parent) {
        SceneObject* o = Body(w, parent, "BubbleSmoke", "smoke");
        SceneObject* cover = Sprite(w, o, "Cover", "smoke_cover", BODY_SIZE * 1.1f, ORDER_OVERLAY);
        cover->AddComponent<engine::Animator>();
        return o;
    });
    // Overlays.
    Simple("BubbleBadboon", "badboon", 0.5f, ORDER_OVERLAY);
    Simple("BubblePlus", "plus", 0.4f, ORDER_OVERLAY);
    Simple("LanternFill", "lantern_filler", 0.4f, ORDER_OVERLAY);
    Simple("Question", "question", 0.45f, ORDER_OVERLAY);
    // Effects of the endings.
    Effect("giftExplosion", "burst_ring", 1.0f);
    Effect("CloudExplosion", "burst_ring", 0.9f);
    Effect("LanternDrainExplosion", "burst_ring", 0.9f);
    Effect("Particle", "star_particle", 0.6f);
}

}  // namespace

SceneObject* BuildCannon(World& w, SceneObject* parent) {
    return Body(w, parent, "BubbleCannon", "cannon");
}

SceneObject* BuildFace(World& w, SceneObject* parent) {
    return Sprite(w, parent, "face", "kid", 0.45f, ORDER_OVERLAY + 3);
}

void Register() {
    // Once per set of registries: a fresh set of engine services registers them again.
    if (!engine::Services::Current().FirstTime("BubbleTemplates")) return;
    RegisterClips();
    RegisterTemplates();
    // The particles a popped lantern filler sends to its lantern are the lanterns' own.
    LanternTemplates::Register();
}

}  // namespace BubbleTemplates
