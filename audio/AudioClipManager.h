// The game's one sound player: one named operation per sound cue, so every part of the game asks
// for a cue by its name, and the menu and game music that start, pause and resume with the
// music switch. The first one made survives scene loads; its clips are the synthesised sounds
// listed in assets/sounds/sounds.txt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/SceneObject.h"

namespace engine {
class World;
}

class AudioClipManager : public engine::Component {
  public:
    static inline AudioClipManager* instance = nullptr;
    static inline bool isSound = true;
    static inline bool isMusic = true;

    // Pops this close together (in ticks) are one chain, and each climbs a step in pitch.
    static constexpr int POP_CHAIN_TICKS = 20;
    // Music sits under the effects.
    static constexpr float MUSIC_VOLUME = 0.55f;
    static constexpr float SFX_VOLUME = 1.f;

    engine::AudioSource* audio = nullptr;  // effects
    engine::AudioSource* music = nullptr;
    std::string menuMusic, gameMusic;
    std::string fadeClip;
    std::string sfxExplosion, sfxButtonTap, sfxButtonRelease, sfxBomb, sfxCoin, sfxSwap, sfxTouched,
        sfxDrop, sfxReadyGo, sfxThrow, sfxPop, sfxMetalPop, sfxSpikePop, sfxSpikeHit, sfxArrow,
        sfxBounce, sfxBounceHit, sfxBubbleLand, sfxMorphChange, sfxTallyStar, sfxPopupApprear;
    std::vector<std::string> sfxMama, sfxLantern, sfxKits, sfxEffect, sfxCombo, sfxFirework, sfxBg;
    std::string sfxVictory1, sfxVictory2, sfxVictory3, sfxFailed1, sfxFailed2, sfxBadBoonLaugh,
        sfxBadBoonHit, sfxDeathActive, sfxDeathHit;
    // The higher steps of a chain of pops (the first pop plays sfxPop).
    std::vector<std::string> sfxPopChain;

    // The surviving player, made (with its sources and clips) on first use; later calls return it.
    static AudioClipManager* Create(engine::World& world);
    static AudioClipManager* GetInstance() { return instance; }

    // The first to wake becomes the instance, reads the stored switches and assigns its clips;
    // a later one leaves the instance alone.
    void Awake() override;
    void OnDestroy() override;
    // Each frame, on every scene: the M key switches sound effects on or off (ToggleSound).
    void Update() override;
    // Flips the stored sound-effects switch, as the settings popup's switch does, and shows the
    // new state on that switch.
    static void ToggleSound();

    // Music: Play starts (or resumes) the chosen clip when music is on; Pause holds it.
    void Play();
    void Pause();
    void PlayMenuMusic();
    void PlayGameMusic();

    void Pop();
    void MetaPop();
    void SpikePop();
    void SpikeHit();
    void Bounce();
    void BounceHit();
    void Throw();
    void Swap();
    void ReadyGo();
    void DeathActive();
    void DeathHit();
    void BadBoonHit();
    void BadBoonLaugh();
    void Explosion();
    void Win();
    void Fail();
    void TallyStar();
    void PopupApprear();
    void TapButton();
    void ReleaseButton();
    void LanternTap();
    void LanternFill();
    void LanternFull();
    void MamaHappy();
    void MamaSad();
    void Cry();
    void UnLockEnd();
    void Vine();
    void Fire();
    void Sun();
    void Water();
    void Dragon1();
    void Dragon2();
    void Combo1();
    void Combo2();
    void Combo3();
    void Combo4();
    void Burst();
    void Shoot();
    void Land();
    void MorphChange();

  private:
    void AssignClips();
    void PlayMusic(const std::string& clip);
    // Plays the clip once on the effects source when sound is on and the clip is assigned.
    void Cue(const std::string& clip);
    void Cue(const std::vector<std::string>& clips, size_t element);

    int64_t _lastPopTick = -1000000;
    size_t _popStep = 0;
};
