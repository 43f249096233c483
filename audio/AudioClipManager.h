// The game's one sound player: one named operation per sound cue, so every part of the game asks
// for a cue by its name. The synthesised clips and the on/off settings come with the sound work;
// until then every cue is silent and says once, in the debug log, that it is not built.
#pragma once

#include "engine/Log.h"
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

    void Pop() { engine::Log::DebugOnce("Not built yet: sound cue Pop"); }
    void Bounce() { engine::Log::DebugOnce("Not built yet: sound cue Bounce"); }
    void Throw() { engine::Log::DebugOnce("Not built yet: sound cue Throw"); }
    void Swap() { engine::Log::DebugOnce("Not built yet: sound cue Swap"); }
    void ReadyGo() { engine::Log::DebugOnce("Not built yet: sound cue ReadyGo"); }
    void BadBoonHit() { engine::Log::DebugOnce("Not built yet: sound cue BadBoonHit"); }
    void BadBoonLaugh() { engine::Log::DebugOnce("Not built yet: sound cue BadBoonLaugh"); }
    void Win() { engine::Log::DebugOnce("Not built yet: sound cue Win"); }
    void Fail() { engine::Log::DebugOnce("Not built yet: sound cue Fail"); }
    void TallyStar() { engine::Log::DebugOnce("Not built yet: sound cue TallyStar"); }
    void PopupApprear() { engine::Log::DebugOnce("Not built yet: sound cue PopupApprear"); }
    void MamaHappy() { engine::Log::DebugOnce("Not built yet: sound cue MamaHappy"); }
    void MamaSad() { engine::Log::DebugOnce("Not built yet: sound cue MamaSad"); }
    void Cry() { engine::Log::DebugOnce("Not built yet: sound cue Cry"); }
    void PlayGameMusic() { engine::Log::DebugOnce("Not built yet: sound cue PlayGameMusic"); }
};
