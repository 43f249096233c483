/*
 * Builds the settings popup and ties its four switches to stored values. A tap calls the switch's
 * Toggle, and its onValueChanged callback swaps the On and Off pictures and passes the new state
 * to a GameOptions setter. Sound and music are read from PlayerPrefs and written through
 * GameAudioSetting, while the two comfort settings use the engine's SettingsStore both ways. The
 * popup is built hidden, and showing it brings the comfort switches in line with the store.
 */
#include "scenes/OptionMenu.h"

#include "art/PlayTemplates.h"
#include "audio/AudioClipManager.h"
#include "audio/CustomToggle.h"
#include "audio/GameAudioSetting.h"
#include "engine/Animation.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/SceneKit.h"

using engine::Color;
using engine::RenderLayer;
using engine::SceneObject;
using engine::Vector3;
using engine::World;

namespace GameOptions {

namespace {

// The key's integer default becomes a bool here, so a default of 1 reads as on.
bool StoredBool(const Keys::KeySpec& key) {
    return Utilities::PlayerPrefs::GetBool(Keys::Name(key), key.defaultValue != 0);
}

bool Setting(const Keys::KeySpec& key) {
    return engine::SettingsStore::Instance().GetInt(Keys::Name(key), key.defaultValue) != 0;
}

}  // namespace

bool SoundOn() {
    return StoredBool(Keys::AUDIO_ENABLE);
}
bool MusicOn() {
    return StoredBool(Keys::MUSIC_ENABLE);
}
void SetSound(bool on) {
    GameAudioSetting::SetSFXEnable(on);
}
void SetMusic(bool on) {
    GameAudioSetting::SetMusicEnable(on);
}
bool ColourSymbols() {
    return Setting(Keys::COLOUR_SYMBOLS);
}
void SetColourSymbols(bool on) {
    // Stored as 1 or 0, which Setting reads back by testing for nonzero.
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COLOUR_SYMBOLS), on ? 1 : 0);
}
bool ReducedMotion() {
    return Setting(Keys::REDUCED_MOTION);
}
void SetReducedMotion(bool on) {
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::REDUCED_MOTION), on ? 1 : 0);
}

}  // namespace GameOptions

namespace {

constexpr int kOrder = PlayTemplates::ORDER_POPUP;
const Color kPanelTitle = Color::FromBytes(92, 42, 14);

// Sets the comfort switches from the stored settings whenever the popup becomes active (the
// audio switches are GameAudioSetting's).
class OptionMenuRefresh : public engine::Component {
  public:
    OptionMenuLook look;
    void OnEnable() override {
        // The look is assigned only after AddComponent returns, so an OnEnable before that finds
        // null switches and must do nothing. BuildOptionMenu fills symbols and motion together, so
        // testing one covers both.
        if (look.symbols) RefreshOptionMenu(look);
    }
};

SceneObject* ToggleGroup(World& w, SceneObject* parent, const std::string& name,
                         const std::string& sprite, const std::string& caption, float textX) {
    // The picture and caption sit at kOrder + 3 and + 4, above the panel at kOrder and the row
    // label at kOrder + 2.
    auto* group =
        scenekit::MakeSprite(w, name, sprite, {0, 0, 0}, parent, kOrder + 3, RenderLayer::Overlay);
    group->GetComponent<engine::SpriteRenderer>()->size = {1.3f, 0.6f};
    auto* label = scenekit::MakeText(w, "Caption", caption, 0.24f, {textX, 0.01f, -0.01f}, group,
                                     Color::White(), kOrder + 4, RenderLayer::Overlay);
    (void)label;
    return group;
}

CustomToggle* MakeToggle(World& w, SceneObject* menu, const std::string& name,
                         const std::string& caption, float y, std::function<void(bool)> onChange) {
    auto* text = scenekit::MakeText(w, name + "Label", caption, 0.3f, {-1.95f, y, 0}, menu,
                                    kPanelTitle, kOrder + 2, RenderLayer::Overlay)
                     ->GetComponent<engine::Text>();
    text->alignment = engine::TextAlign::Left;
    text->outline = false;
    auto* object = w.CreateObject(name, menu);
    object->SetLocalPosition({1.35f, y, 0});
    auto* toggle = object->AddComponent<CustomToggle>();
    SceneObject* on = ToggleGroup(w, object, "On", "toggle_on", "On", -0.25f);
    SceneObject* off = ToggleGroup(w, object, "Off", "toggle_off", "Off", 0.25f);
    // Exactly one of the two groups is active after each call, so the pictures can share one spot.
    // The setter runs last, with the same state.
    toggle->onValueChanged = [on, off, onChange = std::move(onChange)](bool state) {
        on->SetActive(state);
        off->SetActive(!state);
        onChange(state);
    };
    auto* button = object->AddComponent<engine::Button>();
    button->size = {1.3f, 0.6f};
    button->onClick = [toggle] {
        // The sound is optional: with no audio manager the tap still flips the switch.
        if (auto* audio = AudioClipManager::instance) audio->TapButton();
        toggle->Toggle();
    };
    return toggle;
}

}  // namespace

OptionMenuLook BuildOptionMenu(World& world, std::function<void()> onClose) {
    OptionMenuLook look;
    auto* menu = world.CreateObject("OptionMenu");
    menu->SetLocalPosition({0, 0.2f, 0});
    auto* panel = scenekit::MakeSprite(world, "Panel", "panel", {0, 0, 0.5f}, menu, kOrder,
                                       RenderLayer::Overlay);
    panel->GetComponent<engine::SpriteRenderer>()->size = {4.8f, 5.4f};
    auto* title = scenekit::MakeText(world, "Title", "Settings", 0.5f, {0, 2.15f, 0}, menu,
                                     kPanelTitle, kOrder + 2, RenderLayer::Overlay);
    title->GetComponent<engine::Text>()->outline = false;
    // The rows step down by 0.85: 1.25, 0.4, -0.45, -1.3. A fifth row would land at -2.15, on top
    // of the close button at -2.05.
    look.sound = MakeToggle(world, menu, "SoundToggle", "Sound", 1.25f, GameOptions::SetSound);
    look.music = MakeToggle(world, menu, "MusicToggle", "Music", 0.4f, GameOptions::SetMusic);
    look.symbols = MakeToggle(world, menu, "SymbolsToggle", "Colour symbols", -0.45f,
                              GameOptions::SetColourSymbols);
    look.motion = MakeToggle(world, menu, "MotionToggle", "Reduced motion", -1.3f,
                             GameOptions::SetReducedMotion);
    PlayTemplates::BuildButton(world, menu, "Close", "button_blue", "icon_close", "Close",
                               {0, -2.05f, 0}, std::move(onClose));
    menu->AddComponent<engine::Animator>();
    auto* audio = menu->AddComponent<GameAudioSetting>();
    audio->SFXToggle = look.sound;
    audio->MusicToggle = look.music;
    // This copy is taken before look.menu is set, so the component's own look has a null menu.
    // That is enough for RefreshOptionMenu, which uses only the two comfort switches.
    menu->AddComponent<OptionMenuRefresh>()->look = look;
    menu->SetActive(false);
    look.menu = menu;
    return look;
}

// Both comfort switches must be set, as they are in a look returned by BuildOptionMenu.
void RefreshOptionMenu(const OptionMenuLook& look) {
    look.symbols->SetState(GameOptions::ColourSymbols());
    look.motion->SetState(GameOptions::ReducedMotion());
}
