// The game's one sound player: one named operation per sound cue, so every part of the game asks
// for a cue by its name. The synthesised clips and the on/off settings come with the sound work;
// until then every cue is silent.
#pragma once

#include "engine/SceneObject.h"

class AudioClipManager : public engine::Component {
  public:
    static inline AudioClipManager* instance = nullptr;
    static inline bool isSound = true;
    static inline bool isMusic = true;

    // Publishes instance; OnDestroy unpublishes it.
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }

    void Pop() {}
    void Bounce() {}
    void Throw() {}
    void Swap() {}
    void ReadyGo() {}
    void BadBoonHit() {}
    void BadBoonLaugh() {}
    void Win() {}
    void Fail() {}
    void TallyStar() {}
    void PopupApprear() {}
    void MamaHappy() {}
    void MamaSad() {}
    void Cry() {}
    void PlayGameMusic() {}
};
