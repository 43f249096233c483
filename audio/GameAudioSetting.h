// The settings panel's two switches, sound effects and music, and where their choice is kept:
// "AudioEnable" and "MusicEnable" in the save store, read at start-up and whenever the panel
// opens.
#pragma once

#include "audio/CustomToggle.h"
#include "engine/SceneObject.h"

class GameAudioSetting : public engine::Component {
  public:
    static inline GameAudioSetting* instance = nullptr;
    static inline bool SoundEnabling = true;
    static inline bool MusicEnabling = true;

    CustomToggle* SFXToggle = nullptr;
    CustomToggle* MusicToggle = nullptr;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    // When the panel opens: the stored choices into the statics and onto the two switches (each
    // raises its change event with that state).
    void OnEnable() override;

    // Sets the player's switch, stores the choice and flushes the save store.
    static void SetSFXEnable(bool enable);
    // The same for music, which also starts or pauses at once.
    static void SetMusicEnable(bool enable);

    // The stored choices into SoundEnabling, MusicEnabling and the player's switches (start-up).
    static void ReadStored();
};
