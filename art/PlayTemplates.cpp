/*
 * Registers the animation clips of play and builds the object trees they move. The two sides meet
 * through names: a track's path is a child's name below the object that carries the Animator, so a
 * child renamed in a builder has to be renamed in its clip too. Register fills the engine's
 * registries with clips and on-demand templates. The Build functions assemble sprites, texts and
 * Animators, some already playing a clip and others left for the caller to start. The shower's
 * clip and its pieces are both computed from Piece(i), which keeps them in step.
 */
#include "art/PlayTemplates.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/Animation.h"
#include "engine/Services.h"
#include "engine/Templates.h"

using engine::AnimationClip;
using engine::AnimationClips;
using engine::Ease;
using engine::Keyframe;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Track;
using engine::TrackProperty;
using engine::Vector3;
using engine::World;

namespace PlayTemplates {

namespace {

// The path names a child below the animated object, and an empty path is that object itself. A key
// holds a time, one or two values and an ease that shapes the move arriving at that key, so
// Ease::Step holds the previous value until the key's time and then jumps.
Track T(const std::string& path, TrackProperty p, std::vector<Keyframe> keys,
        std::vector<std::string> sprites = {}) {
    return Track{path, p, std::move(keys), std::move(sprites)};
}

void Clip(const std::string& name, float length, bool loop, std::vector<Track> tracks) {
    AnimationClips::Register(AnimationClip{name, length, loop, std::move(tracks)});
}

SceneObject* Sprite(World& w, const std::string& name, const std::string& sprite, Vector3 pos,
                    SceneObject* parent, int order, RenderLayer layer = RenderLayer::World) {
    auto* o = w.CreateObject(name, parent);
    o->SetLocalPosition(pos);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->sortingOrder = order;
    r->layer = layer;
    return o;
}

SceneObject* Label(World& w, const std::string& name, const std::string& text, float size,
                   Vector3 pos, SceneObject* parent, int order,
                   RenderLayer layer = RenderLayer::Overlay,
                   engine::Color color = engine::Color::White()) {
    auto* o = w.CreateObject(name, parent);
    o->SetLocalPosition(pos);
    auto* t = o->AddComponent<engine::Text>(text, size);
    t->sortingOrder = order;
    t->layer = layer;
    t->color = color;
    return o;
}

// Sprite tracks key an index into these lists: eyes 0 open, 1 happy, 2 closed; mouth 0 smile, 1
// sad, 2 open. Reordering a list changes the faces in the clips below.
const std::vector<std::string> kEyes = {"cat_eyes_open", "cat_eyes_happy", "cat_eyes_closed"};
const std::vector<std::string> kMouth = {"cat_mouth_smile", "cat_mouth_sad", "cat_mouth_open"};

// The win's shower: its pieces, how long it falls, and from where to how far (overlay units).
constexpr int SHOWER_PIECES = 26;
constexpr float SHOWER_SECONDS = 14.f;
// A fall starts at 5.4 and drops 10.8, so it ends at -5.4.
constexpr float SHOWER_TOP = 5.4f;
constexpr float SHOWER_DROP = 10.8f;

// The head leans towards the aim: index 1 aims left, 2 up, 3 right.
float HeadLean(int idx) {
    // The clips add their sway to this value: at index 1 the "dung im" clip swings the head
    // between 9 and 11.
    return idx == 1 ? 9.f : (idx == 3 ? -9.f : 0.f);
}

// The aim is baked into the clip's name, so "dung im", "lolang" and the throws exist once per aim
// index, while "thua" and "thang" serve all three. The looping clips end on the values they start
// with, which keeps the repeat from jumping.
void RegisterCatClips() {
    for (int idx = 1; idx <= 3; ++idx) {
        const std::string n = std::to_string(idx);
        const float lean = HeadLean(idx);
        // The eyes close at 1.8 and open at 1.9, a blink just before the loop restarts. The Step
        // ease keeps the index from passing through 1, the happy eyes, on its way between 0 and 2.
        Clip("dung im" + n, 2.f, true,
             {T("Body", TrackProperty::Scale, {{0, 1, 1}, {1, 1.03f, 0.97f}, {2, 1, 1}}),
              T("Head", TrackProperty::Rotation, {{0, lean}, {1, lean + 2}, {2, lean}}),
              T("Head", TrackProperty::Offset, {{0, 0, 0}, {1, 0, -0.03f}, {2, 0, 0}}),
              T("Tail", TrackProperty::Rotation, {{0, -8}, {1, 10}, {2, -8}}),
              T("Head/Eyes", TrackProperty::Sprite,
                {{0, 0}, {1.8f, 2, 0, Ease::Step}, {1.9f, 0, 0, Ease::Step}}, kEyes),
              T("Head/Mouth", TrackProperty::Sprite, {{0, 0}}, kMouth)});
        Clip("lolang" + n, 1.f, true,
             {T("Body", TrackProperty::Scale, {{0, 1, 1}, {0.5f, 0.98f, 1.02f}, {1, 1, 1}}),
              T("Head", TrackProperty::Rotation, {{0, lean - 5}, {0.5f, lean + 5}, {1, lean - 5}}),
              T("Tail", TrackProperty::Rotation, {{0, -20}, {0.5f, 20}, {1, -20}}),
              T("Head/Eyes", TrackProperty::Sprite, {{0, 0}}, kEyes),
              T("Head/Mouth", TrackProperty::Sprite, {{0, 1}}, kMouth)});
        // Both throws share their movement and differ in the mouth: the calm one opens it and
        // returns to the smile at 0.4, the worried one keeps it sad from start to end. The head
        // pushes the lean to 1.6 times its value, so 9 becomes 14.4 at 0.2 seconds, while an
        // upward aim stays at 0.
        for (bool worried : {false, true}) {
            Clip(
                (worried ? "nem-lolang" : "nem") + n, 0.5f, false,
                {T("Paw", TrackProperty::Offset,
                   {{0, 0, 0},
                    {0.12f, -0.1f, 0.35f, Ease::Out},
                    {0.25f, -0.25f, 0.5f},
                    {0.5f, 0, 0}}),
                 T("Paw", TrackProperty::Rotation, {{0, 0}, {0.12f, -40}, {0.25f, 30}, {0.5f, 0}}),
                 T("Body", TrackProperty::Scale,
                   {{0, 1, 1}, {0.12f, 1.06f, 0.94f}, {0.3f, 0.97f, 1.04f}, {0.5f, 1, 1}}),
                 T("Head", TrackProperty::Rotation, {{0, lean}, {0.2f, lean * 1.6f}, {0.5f, lean}}),
                 T("Head/Mouth", TrackProperty::Sprite,
                   {{0, worried ? 1.f : 2.f}, {0.4f, worried ? 1.f : 0.f, 0, Ease::Step}}, kMouth),
                 T("Head/Eyes", TrackProperty::Sprite, {{0, 0}}, kEyes)});
        }
    }
    Clip("thua", 1.2f, false,
         {T("Head", TrackProperty::Offset, {{0, 0, 0}, {0.6f, 0, -0.14f}, {1.2f, 0, -0.12f}}),
          T("Head", TrackProperty::Rotation, {{0, 0}, {0.6f, -12}, {1.2f, -10}}),
          T("Tail", TrackProperty::Rotation, {{0, 0}, {1.2f, -35}}),
          T("Head/Eyes", TrackProperty::Sprite, {{0, 2}}, kEyes),
          T("Head/Mouth", TrackProperty::Sprite, {{0, 1}}, kMouth)});
    // The empty path lifts the whole cat by 0.18. Out on the way up and In on the way down slow
    // the hop at its top, and the body is squashed at the ground keys and stretched in the air.
    Clip("thang", 0.8f, true,
         {T("", TrackProperty::Offset,
            {{0, 0, 0}, {0.4f, 0, 0.18f, Ease::Out}, {0.8f, 0, 0, Ease::In}}),
          T("Body", TrackProperty::Scale,
            {{0, 1.04f, 0.96f}, {0.4f, 0.98f, 1.03f}, {0.8f, 1.04f, 0.96f}}),
          T("Paw", TrackProperty::Offset, {{0, 0, 0.45f}, {0.4f, 0, 0.6f}, {0.8f, 0, 0.45f}}),
          T("Paw", TrackProperty::Rotation, {{0, -20}, {0.4f, 20}, {0.8f, -20}}),
          T("Tail", TrackProperty::Rotation, {{0, -25}, {0.4f, 25}, {0.8f, -25}}),
          T("Head/Eyes", TrackProperty::Sprite, {{0, 1}}, kEyes),
          T("Head/Mouth", TrackProperty::Sprite, {{0, 2}}, kMouth)});
}

void RegisterKidClips() {
    Clip("kid_held", 1.6f, true,
         {T("", TrackProperty::Scale, {{0, 1, 1}, {0.8f, 1.05f, 0.95f}, {1.6f, 1, 1}})});
    // Two wing beats of 0.6 seconds fit into one bob of 1.2. The wings turn with opposite signs
    // because the right one is the left one mirrored.
    Clip("kid_idle", 1.2f, true,
         {T("", TrackProperty::Offset, {{0, 0, 0}, {0.6f, 0, 0.06f}, {1.2f, 0, 0}}),
          T("WingL", TrackProperty::Rotation,
            {{0, 10}, {0.3f, -25}, {0.6f, 10}, {0.9f, -25}, {1.2f, 10}}),
          T("WingR", TrackProperty::Rotation,
            {{0, -10}, {0.3f, 25}, {0.6f, -10}, {0.9f, 25}, {1.2f, -10}})});
    // Five flights: the wings beat at different speeds and the body tilts forward.
    const float beats[5] = {0.16f, 0.2f, 0.24f, 0.18f, 0.22f};
    const float tilt[5] = {-12, -8, -15, -10, -6};
    // b is half a wing beat, so the first flight, with 0.16, loops every 0.32 seconds while its
    // body rocks from -12 to -8 and back. The names have to match the clips that BuildKid gives
    // its "fly_0" states.
    for (int i = 0; i < 5; ++i) {
        const float b = beats[i];
        Clip("kid_fly_0" + std::to_string(i + 1), 2 * b, true,
             {T("", TrackProperty::Rotation, {{0, tilt[i]}, {b, tilt[i] + 4}, {2 * b, tilt[i]}}),
              T("WingL", TrackProperty::Rotation, {{0, 20}, {b, -40}, {2 * b, 20}}),
              T("WingR", TrackProperty::Rotation, {{0, -20}, {b, 40}, {2 * b, -20}})});
    }
}

// The end of a level holds its words until the popup comes: "Well done!" grows in, breathes
// and shows the score counting under it; "Out of bubbles" drops in like a hanging sign and sways.
void RegisterFinishClips() {
    constexpr float win = 3.4f;  // the wait after the words, less the fade before the popup
    // WinText grows past full size by 0.4, settles at 0.8 and swells twice before both texts fade
    // from 3.0 to 3.4. WinTally stays inactive until 0.7, the time of its first scale and alpha
    // keys, so it doesn't show before its own entrance.
    Clip("finish_win", win, false,
         {T("WinText", TrackProperty::Active, {{0, 1, 0, Ease::Step}, {win, 0, 0, Ease::Step}}),
          T("WinText", TrackProperty::Scale,
            {{0, 0.2f, 0.2f},
             {0.4f, 1.1f, 1.1f, Ease::OutBack},
             {0.8f, 1, 1},
             {1.4f, 1.06f, 1.06f},
             {2.0f, 1, 1},
             {2.6f, 1.06f, 1.06f},
             {3.0f, 1, 1},
             {win, 0.8f, 0.8f, Ease::In}}),
          T("WinText", TrackProperty::Rotation,
            {{0, -8}, {0.4f, 0, 0, Ease::Out}, {1.2f, 2.5f}, {2.0f, -2.5f}, {2.8f, 0}}),
          T("WinText", TrackProperty::Alpha, {{0, 0}, {0.2f, 1}, {3.0f, 1}, {win, 0, 0, Ease::In}}),
          T("WinTally", TrackProperty::Active,
            {{0, 0, 0, Ease::Step}, {0.7f, 1, 0, Ease::Step}, {win, 0, 0, Ease::Step}}),
          T("WinTally", TrackProperty::Scale,
            {{0.7f, 0.3f, 0.3f}, {1.0f, 1, 1, Ease::OutBack}, {3.0f, 1, 1}, {win, 0.8f, 0.8f}}),
          T("WinTally", TrackProperty::Alpha,
            {{0.7f, 0}, {0.9f, 1}, {3.0f, 1}, {win, 0, 0, Ease::In}})});
    constexpr float lose = 3.7f;  // the two waits after the words, up to the lose popup
    // The sign starts 1.4 above its resting place and overshoots a little before it rests at 0.55,
    // while the swing dies down through 5, -4, 3 and -2 to 0.
    Clip("finish_lose", lose, false,
         {T("LoseText", TrackProperty::Active, {{0, 1, 0, Ease::Step}, {lose, 0, 0, Ease::Step}}),
          T("LoseText", TrackProperty::Offset, {{0, 0, 1.4f}, {0.55f, 0, 0, Ease::OutBack}}),
          T("LoseText", TrackProperty::Rotation,
            {{0, 0}, {0.9f, 5}, {1.6f, -4}, {2.3f, 3}, {2.9f, -2}, {3.4f, 0}}),
          T("LoseText", TrackProperty::Alpha,
            {{0, 0}, {0.3f, 1}, {3.4f, 1}, {lose, 0, 0, Ease::In}})});
    // The empty launcher's counter shakes while the level is being lost.
    std::vector<Keyframe> pulse{{0, 1, 1}}, shake{{0, 0}};
    // Twelve shakes of 0.3 seconds, peaking halfway and back at rest at t. Dividing by 13 leaves
    // the last one some strength: the first peaks at scale 1.32 and angle -9.2, the twelfth at
    // 1.03 and 0.8. The last key falls at 3.6, the clip's length, so a new count needs a new
    // length.
    for (int i = 1; i <= 12; ++i) {
        const float t = 0.3f * static_cast<float>(i);
        const float fade = 1.f - static_cast<float>(i) / 13.f;
        pulse.push_back({t - 0.15f, 1 + 0.35f * fade, 1 + 0.35f * fade, Ease::Out});
        pulse.push_back({t, 1, 1});
        shake.push_back({t - 0.15f, (i % 2 == 0 ? 10.f : -10.f) * fade});
        shake.push_back({t, 0});
    }
    Clip("CounterEmpty", 3.6f, false,
         {T("", TrackProperty::Scale, pulse), T("", TrackProperty::Rotation, shake)});
}

// A falling piece of the win's shower: lane, length of a fall, first start, drift and spin,
// drawn from fixed sequences so the shower looks scattered yet never uses the game's random
// source.
struct ShowerPiece {
    float x, fall, start, drift, spin;
};

// Works from the index alone, so RegisterShowerClip and BuildCelebration get the same values
// without sharing state. Multiplying the index by a fraction and keeping what follows the point
// sets neighbouring pieces apart. Piece 0 gets lane -2.7, a fall of 1.9 seconds from time 0, drift
// 0.2 and spin -200; piece 1 gets lane 0.64, a fall of about 2.15 from 1.06, drift -0.35 and spin
// 291.
ShowerPiece Piece(int i) {
    auto frac = [](float v) { return v - static_cast<float>(static_cast<int>(v)); };
    const float f = static_cast<float>(i);
    return {-2.7f + 5.4f * frac(f * 0.618034f), 1.9f + 0.6f * frac(f * 0.414214f),
            1.4f * frac(f * 0.754878f), (i % 2 == 0 ? 1.f : -1.f) * (0.2f + 0.5f * frac(f * 0.3f)),
            (i % 3 == 0 ? -1.f : 1.f) * (200.f + 160.f * frac(f * 0.5698f))};
}

// Bakes the whole shower into one clip, four tracks to a piece, then registers the win popup's
// star burst. The paths "P0", "P1" and so on have to match the children made in BuildCelebration.
void RegisterShowerClip() {
    std::vector<Track> tracks;
    for (int i = 0; i < SHOWER_PIECES; ++i) {
        const ShowerPiece p = Piece(i);
        const std::string path = "P" + std::to_string(i);
        std::vector<Keyframe> active{{0, 0, 0, Ease::Step}}, offset{{0, 0, 0}}, turn{{0, 0}},
            alpha{{0, 0}};
        // Repeats the fall after a pause of 0.2 seconds for as long as a whole fall still fits
        // into the clip. Piece 0 starts at 0, 2.1, 4.2, 6.3, 8.4 and 10.5; a start at 12.6 would
        // end at 14.5, past 14, so it is left out.
        for (float t0 = p.start; t0 + p.fall <= SHOWER_SECONDS; t0 += p.fall + 0.2f) {
            const float end = t0 + p.fall;
            active.push_back({t0, 1, 0, Ease::Step});
            // This Step key puts the piece back at the top in one jump. Without it the offset
            // would glide upwards from the end of the previous fall.
            offset.push_back({t0, 0, 0, Ease::Step});
            offset.push_back({end, p.drift, -SHOWER_DROP, Ease::In});
            turn.push_back({t0, 0, 0, Ease::Step});
            turn.push_back({end, p.spin});
            alpha.push_back({t0, 0, 0, Ease::Step});
            // The fades take 0.25 and 0.5 seconds, so even the shortest fall of 1.9 keeps these
            // keys in time order.
            alpha.push_back({t0 + 0.25f, 1, 0, Ease::Out});
            alpha.push_back({end - 0.5f, 1});
            alpha.push_back({end, 0, 0, Ease::In});
            active.push_back({end, 0, 0, Ease::Step});
        }
        tracks.push_back(T(path, TrackProperty::Active, active));
        tracks.push_back(T(path, TrackProperty::Offset, offset));
        tracks.push_back(T(path, TrackProperty::Rotation, turn));
        tracks.push_back(T(path, TrackProperty::Alpha, alpha));
    }
    Clip("CelebrationShower", SHOWER_SECONDS, false, std::move(tracks));
    // A lit star of the win popup flashes a ring and throws six sparkles outwards.
    std::vector<Track> burst{
        T("Ring", TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.8f, 2.2f, 2.2f, Ease::Out}}),
        T("Ring", TrackProperty::Alpha, {{0, 1}, {0.8f, 0, 0, Ease::In}})};
    // Six directions 60 degrees apart, turned by 0.3 radians so that none lies along an axis: k =
    // 0 flies to about (0.53, 0.16). The count and the names K0 to K5 have to agree with the
    // children that the "PopupStarBurst" template builds in Register.
    for (int k = 0; k < 6; ++k) {
        const float a = engine::Mathf::PI / 3.f * static_cast<float>(k) + 0.3f;
        const std::string path = "K" + std::to_string(k);
        burst.push_back(
            T(path, TrackProperty::Offset,
              {{0, 0, 0}, {0.7f, 0.55f * std::cos(a), 0.55f * std::sin(a), Ease::Out}}));
        burst.push_back(T(path, TrackProperty::Rotation, {{0, 0}, {0.7f, 180, 0, Ease::Out}}));
        burst.push_back(
            T(path, TrackProperty::Alpha, {{0, 1}, {0.4f, 1}, {0.75f, 0, 0, Ease::In}}));
    }
    Clip("PopupStarBurst", 0.8f, false, std::move(burst));
}

void RegisterBannerClips() {
    // Banners grow in with an overshoot, hold, then fade and shrink away.
    auto banner = [](const std::string& name, float hold) {
        // A hold of 0.5 gives 1.2 seconds in all, with the plate at full size from 0.35 to 0.85.
        // The final Active key leaves the plate inactive, as BuildBanner made it.
        const float end = 0.35f + hold + 0.35f;
        Clip(name, end, false,
             {T("Plate", TrackProperty::Active, {{0, 1, 0, Ease::Step}, {end, 0, 0, Ease::Step}}),
              T("Plate", TrackProperty::Scale,
                {{0, 0.2f, 0.2f},
                 {0.35f, 1, 1, Ease::OutBack},
                 {0.35f + hold, 1, 1},
                 {end, 0.6f, 0.6f, Ease::In}}),
              T("Plate", TrackProperty::Alpha,
                {{0, 0}, {0.2f, 1}, {0.35f + hold, 1}, {end, 0, 0, Ease::In}})});
    };
    banner("ReadyGoAppear", 0.5f);
    banner("_10MoveLeftAppear", 1.2f);
    banner("BabysaveAppear", 0.7f);
    // FadeIn clears the cover and then switches it off. FadeOut has no Active track, so it does
    // not switch the object back on after a FadeIn.
    Clip("FadeIn", 0.5f, false,
         {T("", TrackProperty::Alpha, {{0, 1}, {0.5f, 0, 0, Ease::Out}}),
          T("", TrackProperty::Active, {{0, 1, 0, Ease::Step}, {0.5f, 0, 0, Ease::Step}})});
    Clip("FadeOut", 0.5f, false, {T("", TrackProperty::Alpha, {{0, 0}, {0.5f, 1, 0, Ease::In}})});
    Clip("StarLight", 0.45f, false,
         {T("", TrackProperty::Scale,
            {{0, 0.1f, 0.1f}, {0.3f, 1.3f, 1.3f, Ease::Out}, {0.45f, 1, 1}}),
          T("", TrackProperty::Rotation, {{0, -90}, {0.45f, 0, 0, Ease::Out}})});
    Clip("StarBurst", 0.8f, false,
         {T("", TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.8f, 2.2f, 2.2f, Ease::Out}}),
          T("", TrackProperty::Alpha, {{0, 1}, {0.8f, 0, 0, Ease::In}})});
    Clip(
        "CounterText", 0.3f, false,
        {T("", TrackProperty::Scale, {{0, 1, 1}, {0.12f, 1.35f, 1.35f, Ease::Out}, {0.3f, 1, 1}})});
    Clip("FloatText", 0.3f, false,
         {T("", TrackProperty::Scale, {{0, 0.2f, 0.2f}, {0.3f, 1, 1, Ease::OutBack}})});
    Clip("PopupBackdropIn", 0.3f, false, {T("", TrackProperty::Alpha, {{0, 0}, {0.3f, 1}})});
    RegisterFinishClips();
}

}  // namespace

// Builds both looks side by side. "InBubble" plays its clip at once, while "Free" is given its
// states but none is started here.
SceneObject* BuildKid(World& w, SceneObject* parent) {
    auto* kid = w.CreateObject("Kid", parent);
    auto* held = Sprite(w, "InBubble", "kid", {0, 0, 0}, kid, 13);
    held->GetComponent<engine::SpriteRenderer>()->size = {0.42f, 0.42f};
    held->AddComponent<engine::Animator>()->Play("kid_held");
    auto* free = w.CreateObject("Free", kid);
    auto* wingL = Sprite(w, "WingL", "kid_wing", {-0.2f, 0.08f, 0.01f}, free, ORDER_FREE_KID - 1);
    auto* wingR = Sprite(w, "WingR", "kid_wing", {0.2f, 0.08f, 0.01f}, free, ORDER_FREE_KID - 1);
    wingR->GetComponent<engine::SpriteRenderer>()->flipX = true;
    auto* body = Sprite(w, "Body", "kid_body", {0, 0, 0}, free, ORDER_FREE_KID);
    (void)body;
    (void)wingL;
    auto* anim = free->AddComponent<engine::Animator>();
    anim->SetState("idle", "kid_idle");
    for (int i = 1; i <= 5; ++i)
        anim->SetState("fly_0" + std::to_string(i), "kid_fly_0" + std::to_string(i));
    // The renderers are disabled while their objects stay active, so showing the free kid means
    // enabling the renderers again, not calling SetActive.
    std::vector<engine::Renderer*> renderers;
    free->GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) r->enabled = false;  // the free kid shows only once released
    return kid;
}

namespace {

// The text starts empty for the caller to fill in, and the growing clip is started on creation.
SceneObject* FloatingText(World& w, SceneObject* parent, const std::string& name) {
    auto* o = w.CreateObject(name, parent);
    auto* t = o->AddComponent<engine::Text>("", 0.5f);
    t->sortingOrder = ORDER_BANNER;
    o->AddComponent<engine::Animator>()->Play("FloatText");
    return o;
}

}  // namespace

void Register() {
    // Once per set of registries: a fresh set of engine services registers them again.
    if (!engine::Services::Current().FirstTime("PlayTemplates")) return;
    // The templates below play clips by name when they are instantiated, so the clips are
    // registered ahead of them.
    RegisterCatClips();
    RegisterKidClips();
    RegisterBannerClips();
    RegisterShowerClip();
    engine::Templates::Register("PopupStarBurst", [](World& w, SceneObject* parent) {
        auto* o = w.CreateObject("PopupStarBurst", parent);
        Sprite(w, "Ring", "burst_ring", {0, 0, 0}, o, ORDER_POPUP + 5, RenderLayer::Overlay);
        for (int k = 0; k < 6; ++k)
            Sprite(w, "K" + std::to_string(k), "sparkle", {0, 0, -0.01f}, o, ORDER_POPUP + 6,
                   RenderLayer::Overlay);
        o->AddComponent<engine::Animator>()->Play("PopupStarBurst");
        return o;
    });
    engine::Templates::Register("SubBubbleText", [](World& w, SceneObject* parent) {
        return FloatingText(w, parent, "SubBubbleText");
    });
    engine::Templates::Register("AddBubbleText", [](World& w, SceneObject* parent) {
        return FloatingText(w, parent, "AddBubbleText");
    });
    engine::Templates::Register("StarBurst", [](World& w, SceneObject* parent) {
        auto* o = Sprite(w, "StarBurst", "burst_ring", {0, 0, 0}, parent, ORDER_HUD + 5,
                         RenderLayer::Overlay);
        o->AddComponent<engine::Animator>()->Play("StarBurst");
        return o;
    });
}

// Eyes and mouth hang under the head so that they follow its lean and nod, hence the paths
// "Head/Eyes" and "Head/Mouth" in the clips. Sorting runs from 39 for the tail to 43 for the paw.
SceneObject* BuildLauncherCat(World& w, SceneObject* parent) {
    auto* cat = w.CreateObject("LauncherCat", parent);
    Sprite(w, "Tail", "cat_tail", {0.55f, -0.15f, 0.02f}, cat, ORDER_CAT - 1);
    Sprite(w, "Body", "cat_body", {0, 0, 0}, cat, ORDER_CAT);
    auto* head = Sprite(w, "Head", "cat_head", {0, 0.88f, -0.01f}, cat, ORDER_CAT + 1);
    Sprite(w, "Eyes", "cat_eyes_open", {0, 0.06f, -0.01f}, head, ORDER_CAT + 2);
    Sprite(w, "Mouth", "cat_mouth_smile", {0, -0.2f, -0.01f}, head, ORDER_CAT + 2);
    Sprite(w, "Paw", "cat_paw", {-0.5f, 0.1f, -0.02f}, cat, ORDER_CAT + 3);
    auto* anim = cat->AddComponent<engine::Animator>();
    anim->Play("dung im1");  // calm, with the aim index the controller starts from
    return cat;
}

// Places the pieces in their lanes at the top and leaves them inactive for the clip's Active
// tracks to switch on. Order 149 keeps the shower behind the banners at 150. The Animator gets no
// clip here.
SceneObject* BuildCelebration(World& w) {
    // Warm evening colours for the confetti; every other piece is a golden sparkle.
    const engine::Color tints[] = {
        engine::Color::FromBytes(255, 120, 110), engine::Color::FromBytes(255, 200, 90),
        engine::Color::FromBytes(120, 200, 255), engine::Color::FromBytes(150, 230, 130),
        engine::Color::FromBytes(240, 150, 230)};
    auto* shower = w.CreateObject("Celebration");
    for (int i = 0; i < SHOWER_PIECES; ++i) {
        const ShowerPiece p = Piece(i);
        const bool sparkle = i % 2 == 0;
        auto* piece = Sprite(w, "P" + std::to_string(i), sparkle ? "sparkle" : "confetti",
                             {p.x, SHOWER_TOP, 0}, shower, ORDER_BANNER - 1, RenderLayer::Overlay);
        // Confetti has the odd indexes, so i / 2 numbers it without gaps: pieces 1, 3, 5, 7 and 9
        // take the five tints in turn and piece 11 starts over.
        if (!sparkle) piece->GetComponent<engine::SpriteRenderer>()->color = tints[(i / 2) % 5];
        piece->SetLocalScale({sparkle ? 1.3f : 1.f, sparkle ? 1.3f : 1.f, 1});
        piece->SetActive(false);
    }
    shower->AddComponent<engine::Animator>();
    return shower;
}

// Copies the position of start once, so the arrow does not follow if start moves later. Turning
// the arrow object by 90 points its local +x up, and the pointer, turned by -90 inside it, comes
// out upright. The arrow object stays active while its parts and extender wait hidden.
ArrowLook BuildArrow(World& w, SceneObject* parent, SceneObject* start) {
    auto* arrowObject = w.CreateObject("ShootArrow", parent);
    arrowObject->SetPosition(start->position());
    auto* parts = w.CreateObject("Parts", arrowObject);
    auto* pointer = Sprite(w, "Pointer", "aim_arrow", {0.55f, 0, 0}, parts, ORDER_LAUNCHER + 2);
    pointer->SetLocalRotation(-90);  // the sprite points up; the arrow's local +x is the aim
    pointer->SetLocalScale({0.6f, 0.6f, 1});
    auto* extender = w.CreateObject("Extender", arrowObject);
    extender->SetActive(false);
    parts->SetActive(false);
    arrowObject->SetRotation(90);
    return {arrowObject, parts, extender};
}

// The Animator sits on the banner and its clips act on the child "Plate", which can therefore
// start inactive and be switched on by a clip. The caption hangs under the plate, so it grows,
// shrinks and hides with it.
SceneObject* BuildBanner(World& w, const std::string& name, const std::string& text,
                         Vector3 position) {
    auto* banner = w.CreateObject(name);
    banner->SetLocalPosition(position);
    auto* plate =
        Sprite(w, "Plate", "banner", {0, 0, 0}, banner, ORDER_BANNER, RenderLayer::Overlay);
    plate->GetComponent<engine::SpriteRenderer>()->size = {4.4f, 1.05f};
    Label(w, "Caption", text, 0.46f, {0, 0.02f, -0.01f}, plate, ORDER_BANNER + 1);
    plate->SetActive(false);
    banner->AddComponent<engine::Animator>();
    return banner;
}

SceneObject* BuildButton(World& w, SceneObject* parent, const std::string& name,
                         const std::string& plate, const std::string& icon,
                         const std::string& caption, Vector3 position,
                         std::function<void()> onClick) {
    auto* button = Sprite(w, name, plate, position, parent, ORDER_POPUP + 3, RenderLayer::Overlay);
    button->GetComponent<engine::SpriteRenderer>()->size = {1.5f, 0.62f};
    Sprite(w, "Icon", icon, {-0.45f, 0, -0.01f}, button, ORDER_POPUP + 4, RenderLayer::Overlay)
        ->SetLocalScale({0.75f, 0.75f, 1});
    Label(w, "Caption", caption, 0.26f, {0.18f, 0, -0.01f}, button, ORDER_POPUP + 4);
    auto* b = button->AddComponent<engine::Button>();
    // The clickable area repeats the plate's drawn size, so the two have to change together.
    b->size = {1.5f, 0.62f};
    b->onClick = std::move(onClick);
    return button;
}

}  // namespace PlayTemplates
