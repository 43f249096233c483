/*
 * Joins the looks built by art with the components that drive them, and registers the results as
 * named templates. Each function lets art register first, then adds its own templates once. The
 * builders only run when a template is instantiated, and each returns the root object it made.
 */
#include "features/FeatureTemplates.h"

#include "art/BubbleTemplates.h"
#include "art/EffectTemplates.h"
#include "art/PlayTemplates.h"
#include "engine/Templates.h"
#include "features/Bubble.h"
#include "features/CannonBubbleManager.h"
#include "features/Kid.h"
#include "features/MovingQueue.h"

using engine::SceneObject;
using engine::World;

namespace FeatureTemplates {

void RegisterBubbles() {
    BubbleTemplates::Register();
    EffectTemplates::Register();
    // "Bubble" stands for all three templates below, as they are registered together. Art's own
    // Register calls sit above this check, so they run on each call.
    if (engine::Templates::Exists("Bubble")) return;
    // The bubble itself: the motion component first, so that the bubble finds it on waking.
    engine::Templates::Register("Bubble", [](World& w, SceneObject* parent) {
        SceneObject* o = w.CreateObject("Bubble", parent);
        o->AddComponent<MovingQueue>();
        auto* b = o->AddComponent<Bubble>();
        // 0, so that popping a bubble beside a frozen one thaws it.
        b->KillID = 0;
        return o;
    });
    engine::Templates::Register("BubbleCannon", [](World& w, SceneObject* parent) {
        SceneObject* o = BubbleTemplates::BuildCannon(w, parent);
        // The script goes on the root of the cannon's look, within reach of CannonOf's search from
        // the showing part.
        o->AddComponent<CannonBubbleManager>();
        return o;
    });
    engine::Templates::Register("face", [](World& w, SceneObject* parent) {
        SceneObject* o = BubbleTemplates::BuildFace(w, parent);
        o->AddComponent<MovingQueue>();
        return o;
    });
}

void RegisterPlay() {
    PlayTemplates::Register();
    // One name is enough to detect an earlier call, since "Kid" is the only template added here.
    if (engine::Templates::Exists("Kid")) return;
    engine::Templates::Register("Kid", [](World& w, SceneObject* parent) {
        SceneObject* o = PlayTemplates::BuildKid(w, parent);
        o->AddComponent<Kid>();
        return o;
    });
}

}  // namespace FeatureTemplates
