#include "art/LanternTemplates.h"

#include <string>
#include <vector>

#include "art/ClipKit.h"
#include "engine/Animation.h"
#include "engine/Services.h"
#include "engine/Templates.h"

using engine::Color;
using engine::Ease;
using engine::SceneObject;
using engine::TrackProperty;
using engine::Vector3;
using engine::World;

namespace LanternTemplates {

namespace {

using clipkit::Clip;
using clipkit::Track;

// Drawn under the HUD (100) and over the board's bubbles, which are on the world layer. The
// water glows in front of the paper, as a lit lantern's light shows through it.
constexpr int ORDER_HALO = 89;
constexpr int ORDER_PAPER = 90;
constexpr int ORDER_BODY = 91;
constexpr int ORDER_WATER = 92;
constexpr int ORDER_FX = 94;

// The lantern's size on screen: 40 x 53 px at 480 x 800, its tap box 48 x 60 px.
constexpr engine::Vector2 BODY_SIZE{0.5f, 0.667f};
constexpr engine::Vector2 TAP_SIZE{0.6f, 0.75f};
// The paper window the water shows through, slightly larger so that it bleeds under the ribs.
constexpr engine::Vector2 WATER_SIZE{0.33f, 0.39f};

// The water's glow and the halo, by lantern.
constexpr std::array<Color, LANTERNS> WATER = {
    Color::FromBytes(255, 92, 64), Color::FromBytes(84, 176, 255), Color::FromBytes(104, 226, 96),
    Color::FromBytes(255, 216, 72)};

engine::Track Show(const std::string& path, bool on) {
    const float v = on ? 1.f : 0.f;
    return Track(TrackProperty::Active, {{0, v, 0, Ease::Step}}, path);
}

void RegisterClips() {
    for (const char* name : NAMES) {
        const std::string n = name;
        // Rises into its place with a little overshoot as play begins.
        Clip(
            n + "Appear", 0.5f,
            {Track(TrackProperty::Scale, {{0, 0.2f, 0.2f}, {0.45f, 1, 1, Ease::OutBack}}),
             Track(TrackProperty::Offset, {{0, 0, -0.4f}, {0.45f, 0, 0, Ease::Out}}),
             Track(TrackProperty::Alpha, {{0, 0}, {0.25f, 1, 0, Ease::Out}}), Show("Halo", false)});
        // Full: the halo breathes and the lantern sways a little, until it is used or drained.
        Clip(n + "Active", 1.6f,
             {Show("Halo", true),
              Track(TrackProperty::Alpha, {{0, 0.7f}, {0.8f, 1}, {1.6f, 0.7f}}, "Halo"),
              Track(TrackProperty::Scale,
                    {{0, 0.92f, 0.92f}, {0.8f, 1.08f, 1.08f}, {1.6f, 0.92f, 0.92f}}, "Halo"),
              Track(TrackProperty::Rotation, {{0, -3}, {0.8f, 3}, {1.6f, -3}}, "Body")},
             true);
        // The halo fades as the water leaves.
        Clip(n + "Deactive", 0.4f,
             {Track(TrackProperty::Alpha, {{0, 1}, {0.35f, 0, 0, Ease::In}}, "Halo"),
              Track(TrackProperty::Active, {{0, 1, 0, Ease::Step}, {0.4f, 0, 0, Ease::Step}},
                    "Halo")});
    }
    // A use's flash and a filler's flash: a ring that opens and closes while it is shown.
    Clip("LanternFlash", 0.6f,
         {Track(TrackProperty::Scale,
                {{0, 0.5f, 0.5f}, {0.3f, 1.15f, 1.15f, Ease::Out}, {0.6f, 0.5f, 0.5f}}),
          Track(TrackProperty::Alpha, {{0, 0.4f}, {0.3f, 1, 0, Ease::Out}, {0.6f, 0.4f}})},
         true);
    // The sparks of a use rise out of the lantern and fade.
    Clip("LanternSparks", 0.65f,
         {Track(TrackProperty::Offset, {{0, 0, 0}, {0.65f, 0, 0.5f, Ease::Out}}),
          Track(TrackProperty::Scale, {{0, 0.6f, 0.6f}, {0.65f, 1.2f, 1.2f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.65f, 0, 0, Ease::In}})},
         true);
    // A drain: a dark burst that opens, then fades.
    Clip("LanternDrainBurst", 0.75f,
         {Track(TrackProperty::Scale, {{0, 0.3f, 0.3f}, {0.5f, 1.3f, 1.3f, Ease::Out}}),
          Track(TrackProperty::Alpha, {{0, 1}, {0.3f, 1}, {0.7f, 0, 0, Ease::In}})},
         true);
    // A filler's particle twinkles on its way to the lantern.
    Clip("LanternParticleTwinkle", 0.4f,
         {Track(TrackProperty::Scale,
                {{0, 0.85f, 0.85f}, {0.2f, 1.15f, 1.15f}, {0.4f, 0.85f, 0.85f}}),
          Track(TrackProperty::Rotation, {{0, 0}, {0.4f, 90, 0, Ease::Linear}})},
         true);
}

SceneObject* Sprite(World& w, SceneObject* parent, const std::string& name,
                    const std::string& sprite, engine::Vector2 size, int order, Color tint,
                    engine::RenderLayer layer = engine::RenderLayer::Overlay) {
    SceneObject* o = w.CreateObject(name, parent);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = size;
    r->sortingOrder = order;
    r->color = tint;
    r->layer = layer;
    return o;
}

// A hidden effect with its own looping clip, playing whenever it is shown.
SceneObject* Fx(World& w, SceneObject* parent, const std::string& name, const std::string& sprite,
                float size, Color tint, const char* clip) {
    SceneObject* o = Sprite(w, parent, name, sprite, {size, size}, ORDER_FX, tint);
    auto* anim = o->AddComponent<engine::Animator>();
    anim->SetState("Show", clip);
    anim->Play(clip);
    o->SetActive(false);
    return o;
}

void RegisterParticles() {
    // The particle of a popped lantern filler: a spark of the lantern's colour with a white core.
    for (int i = 0; i < LANTERNS; ++i) {
        const std::string name = std::string(NAMES[static_cast<size_t>(i)]) + "Particle";
        const Color tint = WATER[static_cast<size_t>(i)];
        engine::Templates::Register(name, [name, tint](World& w, SceneObject* parent) {
            SceneObject* o =
                Sprite(w, parent, name, "lantern_full_halo", {0.55f, 0.55f}, ORDER_FX, tint);
            Sprite(w, o, "Core", "spark", {0.36f, 0.36f}, ORDER_FX + 1, Color::White());
            o->AddComponent<engine::Animator>()->Play("LanternParticleTwinkle");
            return o;
        });
    }
}

LanternLook BuildLantern(World& w, SceneObject* panel, int i) {
    const auto k = static_cast<size_t>(i);
    const std::string name = NAMES[k];
    LanternLook look;
    SceneObject* lantern = w.CreateObject(name + "Lantern", panel);
    look.lantern = lantern;
    // The halo of a full lantern: its colour, lightened well past the evening sky behind the
    // panel (itself a warm red), so that even the red lantern's light reads against it.
    const Color c = WATER[k];
    const Color halo{0.3f * c.r + 0.7f, 0.3f * c.g + 0.7f, 0.3f * c.b + 0.7f, 1};
    Sprite(w, lantern, "Halo", "lantern_full_halo", {1.5f, 1.5f}, ORDER_HALO, halo)
        ->SetActive(false);
    // The unlit paper inside the window, so that nothing behind shows through an empty lantern.
    Sprite(w, lantern, "Paper", "lantern_glow", WATER_SIZE, ORDER_PAPER,
           Color{0.3f * c.r + 0.12f, 0.3f * c.g + 0.1f, 0.3f * c.b + 0.14f, 1})
        ->SetLocalPosition({0, 0.01f, 0});
    SceneObject* water = w.CreateObject("Water", lantern);
    water->SetLocalPosition({0, 0.01f, 0});
    look.water = water->AddComponent<engine::Image>("lantern_glow");
    look.water->size = WATER_SIZE;
    look.water->sortingOrder = ORDER_WATER;
    Color glow = WATER[k];
    glow.a = 0.8f;
    look.water->color = glow;
    look.water->fillMethod = engine::FillMethod::Vertical;
    look.water->fillAmount = 0;
    Sprite(w, lantern, "Body", SPRITES[k], BODY_SIZE, ORDER_BODY, Color::White());
    look.flash = Fx(w, lantern, "Flash", "burst_ring", 0.9f, WATER[k], "LanternFlash");
    look.particle = Fx(w, lantern, "Sparks", "sparkle", 0.45f, Color::White(), "LanternSparks");
    look.drain =
        Fx(w, lantern, "Drain", "blast", 0.85f, Color::FromBytes(90, 70, 120), "LanternDrainBurst");
    look.anim = lantern->AddComponent<engine::Animator>();
    auto* tap = lantern->AddComponent<engine::Button>();
    tap->size = TAP_SIZE;
    lantern->SetActive(false);
    return look;
}

}  // namespace

void Register() {
    if (!engine::Services::Current().FirstTime("LanternTemplates")) return;
    RegisterClips();
    RegisterParticles();
}

PanelLook BuildPanel(World& world, SceneObject* parent, Vector3 launcher) {
    Register();
    PanelLook look;
    look.panel = world.CreateObject("LanternPanel", parent);
    // Along the garland left of the launcher, clear of the waiting slot below them and of the
    // lowest row the board may scroll down to above them.
    for (int i = 0; i < LANTERNS; ++i) {
        look.slots[static_cast<size_t>(i)] = {launcher.x - 2.65f + 0.6f * static_cast<float>(i),
                                              launcher.y + 0.33f, 0};
        look.lanterns[static_cast<size_t>(i)] = BuildLantern(world, look.panel, i);
        look.lanterns[static_cast<size_t>(i)].lantern->SetLocalPosition(
            look.slots[static_cast<size_t>(i)]);
    }
    look.lastEffect = Fx(world, look.panel, "LastEffect", "burst_ring", 0.8f,
                         Color::FromBytes(255, 240, 170), "LanternFlash");
    look.lastEffect->SetLocalPosition(launcher);
    return look;
}

void DressPowers(const std::array<SceneObject*, 4>& parts) {
    std::vector<SceneObject*> present;
    for (SceneObject* p : parts)
        if (p != nullptr) present.push_back(p);
    if (present.size() < 2) return;
    // Two side by side, three in a triangle, four in a square; each a small power bubble.
    static const std::array<std::vector<engine::Vector2>, 5> layouts = {{
        {},
        {},
        {{-0.14f, 0}, {0.14f, 0}},
        {{-0.14f, 0.1f}, {0.14f, 0.1f}, {0, -0.14f}},
        {{-0.13f, 0.13f}, {0.13f, 0.13f}, {-0.13f, -0.13f}, {0.13f, -0.13f}},
    }};
    const auto& at = layouts[present.size()];
    const float size = present.size() == 2 ? 0.34f : 0.3f;
    for (size_t i = 0; i < present.size(); ++i) {
        SceneObject* part = present[i];
        auto* own = part->GetComponent<engine::SpriteRenderer>();
        if (own == nullptr) continue;
        own->enabled = false;
        SceneObject* badge = part->Find("Badge");
        if (badge == nullptr) {
            badge = part->world().CreateObject("Badge", part);
            auto* r = badge->AddComponent<engine::SpriteRenderer>(own->spriteName());
            r->sortingOrder = own->sortingOrder + 2;
            r->layer = own->layer;
        }
        badge->GetComponent<engine::SpriteRenderer>()->size = {size, size};
        badge->SetLocalPosition({at[i].x, at[i].y, -0.01f * static_cast<float>(i)});
    }
}

}  // namespace LanternTemplates
