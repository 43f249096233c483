// The settings popup of the home and game scenes, and the settings it switches: sound and music
// (kept in the save store, flushed on every change) and the two comfort settings, colour symbols
// and reduced motion (kept in the engine's settings store).
#pragma once

#include <functional>

#include "engine/World.h"

class CustomToggle;

namespace GameOptions {

// Sound effects and music: GameAudioSetting's switches and their keys "AudioEnable" and
// "MusicEnable".
bool SoundOn();
bool MusicOn();
void SetSound(bool on);
void SetMusic(bool on);
// Each bubble colour also carries its small symbol.
bool ColourSymbols();
void SetColourSymbols(bool on);
// No camera pan over the board and shorter fades; play stays the same.
bool ReducedMotion();
void SetReducedMotion(bool on);
// How much faster fades play with reduced motion on.
inline constexpr float REDUCED_FADE_SPEED = 2.5f;

}  // namespace GameOptions

// The popup and its four switches.
struct OptionMenuLook {
    engine::SceneObject* menu = nullptr;
    CustomToggle* sound = nullptr;
    CustomToggle* music = nullptr;
    CustomToggle* symbols = nullptr;
    CustomToggle* motion = nullptr;
};

// Builds the hidden settings popup on the overlay; `onClose` runs when its close button is
// tapped. The switches follow the stored settings each time the popup is shown.
OptionMenuLook BuildOptionMenu(engine::World& world, std::function<void()> onClose);
// Sets the comfort switches from the stored settings (the popup calls it when it becomes active;
// GameAudioSetting sets the audio ones).
void RefreshOptionMenu(const OptionMenuLook& look);
