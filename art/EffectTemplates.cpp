/*
 * Builds short-lived visual effects in two halves: named animation clips, and templates whose
 * builder functions create the sprites those clips move. Register puts both in once for each set
 * of engine services, and a builder runs later, when its template is instantiated. The halves meet
 * through names: an animator plays a clip by its name, and a clip's track reaches a child object
 * by its path. The vine bushes depend on this most, since their clips and their objects are both
 * generated from the stalk list in StalksOf and must agree on count, order and child names.
 */
#include "art/EffectTemplates.h"

#include <string>
#include <vector>

#include "art/ClipKit.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Services.h"
#include "engine/Templates.h"
#include "engine/World.h"

using engine::Ease;
using engine::Keyframe;
using engine::SceneObject;
using engine::TrackProperty;
using engine::World;

namespace EffectTemplates {

namespace {

using clipkit::Clip;
using clipkit::Track;

// Keeps one sprite for the whole clip: a single stepped key at time 0 with value 0, beside a list
// holding just that sprite. Having it in the clip lets one cell template serve fire, earth and
// water.
engine::Track SpriteTrack(const std::string& sprite) {
    engine::Track t = Track(TrackProperty::Sprite, {{0, 0, 0, Ease::Step}});
    t.sprites = {sprite};
    return t;
}

// A cell that flares up, holds and fades within `length`.
void CellClip(const std::string& name, const std::string& sprite, float length, float peak,
              float spin) {
    // Key times are fractions of the length, so each cell clip keeps the same rhythm. For a length
    // of 0.9 the scale peaks at 0.18 s and settles to 1 at 0.54 s, while alpha is full from 0.108
    // s to 0.495 s and reaches 0 at 0.855 s, a little before the clip ends.
    Clip(name, length,
         {SpriteTrack(sprite),
          Track(TrackProperty::Scale, {{0, 0.25f, 0.25f},
                                       {length * 0.2f, peak, peak, Ease::OutBack},
                                       {length * 0.6f, 1, 1, Ease::InOut},
                                       {length * 0.95f, 0.75f, 0.75f, Ease::In}}),
          Track(TrackProperty::Rotation, {{0, 0}, {length, spin, 0, Ease::InOut}}),
          Track(TrackProperty::Alpha, {{0, 0.6f},
                                       {length * 0.12f, 1, 0, Ease::Out},
                                       {length * 0.55f, 1, 0, Ease::InOut},
                                       {length * 0.95f, 0, 0, Ease::In}})});
}

// Where the stalks of each bush stand, relative to the bush (x), and how tall each grows (y).
struct Stalk {
    // x becomes the local position of the stalk's root, and height the y scale it settles at, so 1
    // shows the leaves at their full sprite height.
    float x, height;
};
// The lists are built once and live as long as the program, so callers may keep the reference.
// VineClip and the bush templates must both read them from here, or the tracks would name stalks
// the bush lacks.
const std::vector<Stalk>& StalksOf(int type) {
    static const std::vector<Stalk> one = {{0, 1}};
    static const std::vector<Stalk> three = {{-0.5f, 0.92f}, {0, 1}, {0.5f, 0.92f}};
    static const std::vector<Stalk> across = [] {
        std::vector<Stalk> s;
        // Twelve stalks, 0.5 apart, run from x = -2.55 to 2.95, alternating between heights 1.2
        // and 1.1.
        for (int i = 0; i < 12; ++i)
            s.push_back({-2.55f + 0.5f * static_cast<float>(i), i % 2 == 0 ? 1.2f : 1.1f});
        return s;
    }();
    // Types 1 and 3 share the three-stalk layout; they differ in the sprite chosen by the
    // template.
    return type == 2 ? across : (type == 0 ? one : three);
}

// A bush grows from its root up, stalk after stalk, stays, and withers within two seconds.
void VineClip(int type) {
    // The type also indexes VINE_CLIPS, so it must lie in 0 to 3.
    std::vector<engine::Track> tracks;
    const std::vector<Stalk>& stalks = StalksOf(type);
    for (size_t i = 0; i < stalks.size(); ++i) {
        const std::string root = "Stalk" + std::to_string(i);
        // Each stalk starts 0.04 s after the one before. The twelfth, i = 11, starts at 0.44 s,
        // overshoots by 8% at 0.79 s and settles at 0.99 s, well before the shared end at 1.95 s.
        // A much longer list would push the settling key past that end and break the time order of
        // the keys.
        const float t0 = 0.04f * static_cast<float>(i);
        const float h = stalks[i].height;
        tracks.push_back(Track(TrackProperty::Scale,
                               {{0, 0.6f, 0},
                                {t0, 0.6f, 0, Ease::Step},
                                {t0 + 0.35f, 1.05f, h * 1.08f, Ease::OutBack},
                                {t0 + 0.55f, 1, h, Ease::InOut},
                                {1.95f, 0.9f, h * 0.9f, Ease::In}},
                               root));
        // The fade targets the Leaves child because the sprite renderer sits there; the stalk's
        // root has none.
        tracks.push_back(Track(TrackProperty::Alpha, {{0, 1}, {1.55f, 1}, {1.95f, 0, 0, Ease::In}},
                               root + "/Leaves"));
    }
    Clip(VINE_CLIPS[static_cast<size_t>(type)], 2.f, std::move(tracks));
}

void RegisterClips() {
    CellClip("FireActive", "fire_fx", 0.9f, 1.3f, 0);
    CellClip("EarthActive", "sun_fx", 1.5f, 1.35f, 70);
    CellClip("SunExplore", "fx_sun_flare", 1.5f, 1.7f, 40);
    CellClip("WaterActive", "water_fx", 1.4f, 1.2f, 0);
    CellClip("WaterExplore", "fx_water_wave", 1.4f, 1.45f, 0);
    // One clip per bush type, matching the four entries of VINE_BUSHES and VINE_CLIPS.
    for (int t = 0; t < 4; ++t) VineClip(t);
    Clip(DRAGON_BURST, 1.2f,
         {Track(
              TrackProperty::Scale,
              {{0, 0.1f, 0.1f}, {0.35f, 1.6f, 1.6f, Ease::OutBack}, {1.1f, 2.3f, 2.3f, Ease::Out}}),
          Track(TrackProperty::Rotation, {{0, 0}, {1.2f, 50, 0, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.55f, 1}, {1.1f, 0, 0, Ease::In}})});
    // The sun gathers its light before the running burst.
    Clip(SUN_CHARGE, 1.f,
         {Track(TrackProperty::Scale, {{0, 1.8f, 1.8f}, {0.8f, 0.6f, 0.6f, Ease::In}}),
          Track(TrackProperty::Rotation, {{0, 0}, {0.85f, -200, 0, Ease::InOut}}),
          Track(TrackProperty::Alpha,
                {{0, 0}, {0.3f, 1, 0, Ease::Out}, {0.85f, 1}, {1.f, 0, 0, Ease::In}})});
    // Escort birds hover, flapping, until they fly off up and out to their side.
    Clip("bird_idle", 0.6f,
         {Track(TrackProperty::Offset, {{0, 0, 0}, {0.3f, 0, 0.07f}, {0.6f, 0, 0}}),
          Track(TrackProperty::Scale,
                {{0, 1, 1}, {0.15f, 1, 0.8f}, {0.3f, 1, 1}, {0.45f, 1, 0.8f}, {0.6f, 1, 1}})},
         true);
    // Both sides share one path mirrored by the sign of dx: a dip to 0.175 outwards and 0.15 down
    // at 0.2 s, then a climb to 3.5 outwards and 5 up.
    for (const char* side : {"left", "right"}) {
        const float dx = std::string(side) == "left" ? -3.5f : 3.5f;
        Clip(std::string("bird_fly_") + side, 1.2f,
             {Track(TrackProperty::Offset,
                    {{0, 0, 0}, {0.2f, dx * 0.05f, -0.15f, Ease::Out}, {1.2f, dx, 5.f, Ease::In}}),
              Track(TrackProperty::Scale, {{0, 1, 1}, {1.2f, 0.6f, 0.6f, Ease::In}})});
    }
    // A smoke cover drifts back over its bubble, then breathes while it stays.
    Clip("smoke_bubble2", 1.3333f,
         {Track(TrackProperty::Scale, {{0, 1.4f, 1.4f}, {1.1f, 1, 1, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 0}, {0.8f, 1, 0, Ease::InOut}})});
    // Starts at scale 1, where smoke_bubble2 ends, so it can follow that clip without a jump in
    // size, and its last key equals its first so that the loop has no seam.
    Clip("smoke_bubble", 2.f,
         {Track(TrackProperty::Scale, {{0, 1, 1}, {1.f, 1.05f, 1.03f}, {2.f, 1, 1}})}, true);
    // The cannon recoils as it fires.
    Clip("CannonShot", 0.35f,
         {Track(TrackProperty::Scale,
                {{0, 1, 1}, {0.07f, 1.18f, 0.78f, Ease::Out}, {0.35f, 1, 1, Ease::OutBack}})});
}

SceneObject* Sprite(World& w, SceneObject* parent, const std::string& name,
                    const std::string& sprite, engine::Vector2 size, int order) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = size;
    r->sortingOrder = order;
    return o;
}

void RegisterTemplates() {
    using engine::Templates;
    // The animator starts with no clip. Whoever takes a cell has to play one of the cell clips,
    // which also replaces the fire sprite given here.
    Templates::Register(CELL, [](World& w, SceneObject* parent) {
        SceneObject* o = Sprite(w, parent, CELL, "fire_fx", {0.8f, 0.8f}, ORDER_CELL);
        o->AddComponent<engine::Animator>();
        return o;
    });
    // The builder captures t by value, as it runs long after this loop has ended.
    for (int t = 0; t < 4; ++t) {
        Templates::Register(
            VINE_BUSHES[static_cast<size_t>(t)], [t](World& w, SceneObject* parent) {
                SceneObject* bush = w.CreateObject(VINE_BUSHES[static_cast<size_t>(t)], parent);
                const std::string sprite = t == 3 ? "fx_vine_stalk_red" : "fx_vine_stalk";
                const std::vector<Stalk>& stalks = StalksOf(t);
                for (size_t i = 0; i < stalks.size(); ++i) {
                    // The stalk's node is its root, so that it grows upwards from the bush's row.
                    SceneObject* root = w.CreateObject("Stalk" + std::to_string(i), bush);
                    // Stalks stand closer (0.5) than their leaves are wide (0.7), so neighbours
                    // overlap; each gets its own depth, 0.01 apart.
                    root->SetLocalPosition({stalks[i].x, -0.2f, -0.01f * static_cast<float>(i)});
                    // The offset of 1.4 is half the sprite's height of 2.8, which puts its lower
                    // edge on the root. Change one and the other must follow, or the stalk no
                    // longer grows out of its root.
                    Sprite(w, root, "Leaves", sprite, {0.7f, 2.8f}, ORDER_BUSH)
                        ->SetLocalPosition({0, 1.4f, 0});
                }
                // The animator belongs on the bush itself, since the clip's paths, such as
                // Stalk0/Leaves, start from there. No clip is started here.
                bush->AddComponent<engine::Animator>();
                return bush;
            });
    }
    // The same constant names the template and its clip, and the burst starts playing as soon as
    // it is built, unlike the cells and bushes.
    Templates::Register(DRAGON_BURST, [](World& w, SceneObject* parent) {
        SceneObject* o =
            Sprite(w, parent, DRAGON_BURST, "fx_dragon_burst", {2.f, 2.f}, ORDER_BURST);
        o->AddComponent<engine::Animator>()->Play(DRAGON_BURST);
        return o;
    });
    Templates::Register(SUN_CHARGE, [](World& w, SceneObject* parent) {
        SceneObject* o = Sprite(w, parent, SUN_CHARGE, "fx_sun_flare", {1.4f, 1.4f}, ORDER_BURST);
        o->AddComponent<engine::Animator>()->Play(SUN_CHARGE);
        return o;
    });
    // Around the loaded slot of the launcher, two above it and two at its sides.
    const engine::Vector3 places[4] = {
        {-0.6f, -2.85f, -2}, {0.6f, -2.85f, -2}, {-1.0f, -3.35f, -2}, {1.0f, -3.35f, -2}};
    // Needs one entry in places for each bird; a fifth bird without a fifth place would read past
    // the array.
    for (size_t i = 0; i < BIRDS.size(); ++i) {
        const engine::Vector3 at = places[i];
        const bool left = at.x < 0;
        // The place and side are captured as copies because the places array is gone by the time a
        // bird is built.
        Templates::Register(BIRDS[i], [i, at, left](World& w, SceneObject* parent) {
            SceneObject* o = w.CreateObject(BIRDS[i], parent);
            o->SetPosition(at);
            auto* r = Sprite(w, o, "Body", "fx_bird", {0.5f, 0.5f}, ORDER_BIRD);
            // Birds with a negative x are mirrored, matching the side they fly off to.
            r->GetComponent<engine::SpriteRenderer>()->flipX = left;
            auto* a = o->AddComponent<engine::Animator>();
            // The state name is the same for all four birds, so a caller can ask for "fly" without
            // knowing which side a bird is on.
            a->SetState("fly", left ? "bird_fly_left" : "bird_fly_right");
            a->Play("bird_idle");
            return o;
        });
    }
}

}  // namespace

void Register() {
    // Once per set of registries: a fresh set of engine services registers them again.
    if (!engine::Services::Current().FirstTime("EffectTemplates")) return;
    RegisterClips();
    RegisterTemplates();
}

}  // namespace EffectTemplates
