/*
 * Assembles the scene objects of the booster bar, the launcher's barrel and the power panel, and
 * registers the clips for their animators. The builders start no clip; showing, filling and
 * animating the parts is left to whoever holds the returned objects. BuildBar comes first,
 * BuildButton hangs each button under it, and Arrange then spaces the shown ones and resizes the
 * plate. Arrange and ShowInteractable find their parts by child position, so the order in which
 * children are created matters.
 */
#include "art/BoosterTemplates.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/Services.h"

using engine::Color;
using engine::Ease;
using engine::RenderLayer;
using engine::SceneObject;
using engine::TrackProperty;
using engine::Vector3;
using engine::World;

namespace BoosterTemplates {

namespace {

// Neighbouring buttons stand this far apart at most; a full bar packs them closer.
constexpr float kWidestPitch = 0.78f;
constexpr float kBarHeight = 0.74f;

// A clip that plays once, of tracks on the object that plays it.
void Once(const std::string& name, float length,
          std::initializer_list<std::pair<TrackProperty, std::vector<engine::Keyframe>>> tracks) {
    engine::AnimationClip c{name, length, false, {}};
    for (const auto& [property, keys] : tracks) c.tracks.push_back({"", property, keys, {}});
    engine::AnimationClips::Register(std::move(c));
}

SceneObject* Sprite(World& w, SceneObject* parent, const std::string& name,
                    const std::string& sprite, Vector3 at, engine::Vector2 size, int order,
                    RenderLayer layer = RenderLayer::Overlay) {
    SceneObject* o = w.CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* r = o->AddComponent<engine::SpriteRenderer>(sprite);
    r->size = size;
    r->sortingOrder = order;
    r->layer = layer;
    return o;
}

engine::Text* Label(World& w, SceneObject* parent, const std::string& name, float size, Vector3 at,
                    int order) {
    SceneObject* o = w.CreateObject(name, parent);
    o->SetLocalPosition(at);
    auto* t = o->AddComponent<engine::Text>("", size);
    t->color = Color::White();
    t->sortingOrder = order;
    t->layer = RenderLayer::Overlay;
    return t;
}

// Puts the hit area on the object itself rather than on a child, so it takes no place in the child
// order that other functions rely on.
engine::Button* Tap(SceneObject* o, engine::Vector2 size) {
    auto* b = o->AddComponent<engine::Button>();
    b->size = size;
    b->layer = RenderLayer::Overlay;
    return b;
}

}  // namespace

void Register() {
    if (!engine::Services::Current().FirstTime("BoosterTemplates")) return;
    // A booster takes effect: its icon jumps and settles.
    Once("BoosterUsed", 0.45f,
         {{TrackProperty::Scale,
           {{0, 1, 1},
            {0.12f, 1.28f, 1.28f, Ease::Out},
            {0.28f, 0.92f, 0.92f, Ease::InOut},
            {0.45f, 1, 1, Ease::InOut}}}});
    // The third slot's barrel rolls in under the launcher.
    Once("BarrelAppear", 0.4f,
         {{TrackProperty::Scale,
           {{0, 0.2f, 0.2f}, {0.25f, 1.12f, 1.12f, Ease::Out}, {0.4f, 1, 1, Ease::InOut}}},
          {TrackProperty::Alpha, {{0, 0}, {0.15f, 1, 0, Ease::Out}}}});
    // A power button of the panel comes up when the meter allows it.
    Once("PowerPanelOpen", 0.3f,
         {{TrackProperty::Scale, {{0, 0.6f, 0.6f}, {0.3f, 1, 1, Ease::Out}}},
          {TrackProperty::Alpha, {{0, 0}, {0.2f, 1, 0, Ease::Out}}}});
}

SceneObject* BuildBar(World& w, SceneObject* parent) {
    SceneObject* bar = w.CreateObject("BoosterBar", parent);
    bar->SetLocalPosition({(BAR_LEFT + BAR_RIGHT) / 2, BAR_Y, 0});
    // Created before any button so that it becomes child 0, which is the one Arrange resizes.
    Sprite(w, bar, "Panel", "booster_bar", {0, 0, 0.2f}, {BAR_RIGHT - BAR_LEFT, kBarHeight},
           ORDER_BAR);
    return bar;
}

SceneObject* BuildButton(World& w, SceneObject* bar, const std::string& name,
                         const std::string& icon) {
    SceneObject* button = w.CreateObject(name, bar);
    // The hit area reaches a little past the icon, down to the screen's edge below the bar.
    Tap(button, {BUTTON_SIZE + 0.04f, BUTTON_SIZE + 0.08f});
    // The icon has to be child 0, because ShowInteractable tints that child. The animator sits
    // here and not on the button, so a scale clip moves the icon while the badges and the count
    // keep still.
    SceneObject* face =
        Sprite(w, button, "Icon", icon, {0, 0, 0}, {BUTTON_SIZE, BUTTON_SIZE}, ORDER_BAR + 1);
    face->AddComponent<engine::Animator>();
    const Vector3 corner{BUTTON_SIZE * 0.36f, BUTTON_SIZE * 0.34f, -0.05f};
    Sprite(w, button, "CountBadge", "booster_count_badge", corner, {0.3f, 0.3f}, ORDER_BAR + 2);
    // Both badges share one corner and one sorting order, so they are meant to be shown in turn; a
    // new button starts with the count badge.
    Sprite(w, button, "BuyBadge", "booster_buy", corner, {0.3f, 0.3f}, ORDER_BAR + 2)
        ->SetActive(false);
    Label(w, button, "Count", 0.2f, corner + Vector3{0, 0.005f, -0.01f}, ORDER_BAR + 3);
    return button;
}

// Positions are centred on the bar: four buttons get a pitch of min(0.78, 3.7 / 4) = 0.78 and
// stand at -1.17, -0.39, 0.39 and 1.17, while five are packed to 0.74. An empty list changes
// nothing, so the plate keeps its last size. Buttons left out of the list are neither moved nor
// hidden.
void Arrange(SceneObject* bar, const std::vector<SceneObject*>& shown) {
    if (!bar || shown.empty()) return;
    const float width = BAR_RIGHT - BAR_LEFT - 0.1f;
    const float n = static_cast<float>(shown.size());
    const float pitch = std::min(kWidestPitch, width / n);
    for (size_t i = 0; i < shown.size(); ++i) {
        const float x = (static_cast<float>(i) - (n - 1) / 2) * pitch;
        shown[i]->SetLocalPosition({x, 0, 0});
    }
    // The plate follows the row: four buttons make it 4 * 0.78 + 0.14 = 3.26 wide.
    if (SceneObject* panel = bar->childCount() > 0 ? bar->GetChild(0) : nullptr)
        if (auto* r = panel->GetComponent<engine::SpriteRenderer>())
            r->size = {n * pitch + 0.14f, kBarHeight};
}

// Changes only the icon's tint. The engine::Button is not touched, so greying alone does not stop
// the button from taking taps.
void ShowInteractable(SceneObject* button, bool interactable) {
    if (!button || button->childCount() == 0) return;
    if (auto* r = button->GetChild(0)->GetComponent<engine::SpriteRenderer>())
        r->color = interactable ? Color::White() : Color::FromBytes(150, 150, 160, 150);
}

SceneObject* BuildBarrel(World& w, SceneObject* slot) {
    // Behind the bubble it holds: bubbles draw at sorting orders 9 to 12.
    SceneObject* barrel = Sprite(w, slot, "Barrel", BARREL_IDLE, {0, -0.14f, 0.3f}, {0.7f, 0.52f},
                                 8, RenderLayer::World);
    barrel->AddComponent<engine::Animator>();
    return barrel;
}

PowerPanelLook BuildPowerPanel(World& w, SceneObject* parent) {
    PowerPanelLook look;
    look.root = w.CreateObject("PowerUp", parent);
    look.root->SetLocalPosition({2.55f, -2.95f, 0});
    look.openButton = Sprite(w, look.root, "PowerButton", "button_round", {0, 0, 0},
                             {BUTTON_SIZE, BUTTON_SIZE}, ORDER_BAR + 1);
    Tap(look.openButton, {BUTTON_SIZE, BUTTON_SIZE});
    look.openButton->AddComponent<engine::Animator>();
    Sprite(w, look.openButton, "Glyph", "thunder", {0, 0, -0.01f}, {0.38f, 0.38f}, ORDER_BAR + 2);
    look.filler = w.CreateObject("PowerFiller", look.root);
    look.filler->SetLocalPosition({0, -0.42f, 0});
    auto* meter = look.filler->AddComponent<engine::Image>("starbar_fill");
    meter->size = {BUTTON_SIZE, 0.1f};
    meter->sortingOrder = ORDER_BAR + 1;
    meter->fillAmount = 0;
    // Drawn from ORDER_BAR + 4 upwards, above the bar's own parts, which end at + 3, so the open
    // panel covers a booster button it overlaps.
    look.panel = Sprite(w, look.root, "PowerUpSelectPanel", "panel_small", {-1.35f, 0.9f, 0.1f},
                        {2.9f, 1.0f}, ORDER_BAR + 4);
    const char* glyphs[4] = {"blast", "changing_mark", "aim_arrow", "plus"};
    // The centres are 0.68 apart, at -1.02, -0.34, 0.34 and 1.02. A button's place in powerButtons
    // is its index here, so reordering the glyphs changes which power each index shows.
    for (int i = 0; i < 4; ++i) {
        SceneObject* b = Sprite(w, look.panel, std::string("Power") + std::to_string(i),
                                "button_round", {-1.02f + 0.68f * static_cast<float>(i), 0, -0.05f},
                                {BUTTON_SIZE, BUTTON_SIZE}, ORDER_BAR + 5);
        Tap(b, {BUTTON_SIZE, BUTTON_SIZE});
        Sprite(w, b, "Glyph", glyphs[i], {0, 0, -0.01f}, {0.36f, 0.36f}, ORDER_BAR + 6);
        look.powerButtons.push_back(b);
    }
    look.panel->AddComponent<engine::Animator>();
    // Panel and root are hidden separately: activating the root brings up the opening button and
    // the meter, while the panel still waits for its own activation.
    look.panel->SetActive(false);
    look.root->SetActive(false);
    return look;
}

}  // namespace BoosterTemplates
