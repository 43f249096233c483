/*
 * Turns a request for a sound into a clip name and hands it to one of two sources, one for effects
 * and one for looping music. Awake must run first, since it adds both sources, fills in the clip
 * names and loads the stored switches. Effects go through Cue, which drops the request while
 * isSound is false. Music goes through PlayMusic, which remembers the chosen song even while
 * isMusic is false, so that the settings switch can start it later.
 */
#include "audio/AudioClipManager.h"

#include <algorithm>

#include "audio/GameAudioSetting.h"
#include "audio/SoundBank.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/World.h"

AudioClipManager* AudioClipManager::Create(engine::World& world) {
    if (instance) return instance;
    auto* object = world.CreateObject("AudioClipManager");
    world.DontDestroyOnLoad(object);
    return object->AddComponent<AudioClipManager>();
}

void AudioClipManager::Awake() {
    // A second component returns before it has sources or clip names, so its own cues and music
    // calls find null pointers and do nothing.
    if (instance) return;
    instance = this;
    SoundBank::RegisterClips();
    audio = owner()->AddComponent<engine::AudioSource>();
    audio->volume = SFX_VOLUME;
    music = owner()->AddComponent<engine::AudioSource>();
    music->loop = true;
    music->volume = MUSIC_VOLUME;
    AssignClips();
    // Loads isSound and isMusic, so that a later Play follows the stored choice and not the
    // default of true.
    GameAudioSetting::ReadStored();
}

void AudioClipManager::OnDestroy() {
    // Only the holder clears the pointer; destroying a duplicate must not leave the game without
    // its player.
    if (instance == this) instance = nullptr;
}

void AudioClipManager::Update() {
    // If two living components both answered M, the switch would flip twice and end as it was.
    if (instance == this && engine::Input::GetKeyDown(engine::Key::M)) ToggleSound();
}

void AudioClipManager::ToggleSound() {
    // SetSFXEnable writes isSound, so the SetState below passes the new value: from true, it
    // stores false and then shows false. With no panel present the choice is still stored.
    GameAudioSetting::SetSFXEnable(!isSound);
    if (auto* setting = GameAudioSetting::instance)
        if (setting->SFXToggle) setting->SFXToggle->SetState(isSound);
}

// The clips of the scene: the names of the synthesised sounds (assets/sounds/sounds.txt).
void AudioClipManager::AssignClips() {
    menuMusic = "menu_music";
    gameMusic = "game_music";
    sfxExplosion = "cannon";
    sfxButtonTap = "button_tap";
    sfxButtonRelease = "button_release";
    sfxBomb = "cannon";
    sfxCoin = "coin";
    sfxSwap = "swap";
    sfxReadyGo = "ready_go";
    sfxThrow = "throw";
    sfxPop = "pop";
    // Seven steps in the order Pop climbs them: step 1 plays element 0 and step 7 plays element 6.
    sfxPopChain = {"pop_2", "pop_3", "pop_4", "pop_5", "pop_6", "pop_7", "pop_8"};
    sfxMetalPop = "metal_clank";
    sfxSpikePop = "spike_pop";
    sfxSpikeHit = "spike_hit";
    sfxBounce = "wall_bounce";
    sfxBounceHit = "bumper_spring";
    sfxBubbleLand = "bubble_land";
    sfxMorphChange = "morph_change";
    sfxTallyStar = "tally_star";
    sfxPopupApprear = "popup_appear";
    // The cue methods read this list and those down to sfxFirework by fixed position, so the order
    // must match theirs: LanternFull takes element 2 of sfxLantern, and Dragon1 element 4 of
    // sfxEffect.
    sfxMama = {"mama_happy", "mama_sad"};
    sfxLantern = {"lantern_tap", "lantern_fill", "lantern_full"};
    sfxKits = {"kid_cry", "kid_free"};
    sfxEffect = {"power_vine",  "power_fire",  "power_sun",
                 "power_water", "dragon_roar", "dragon_sweep"};
    sfxCombo = {"combo_1", "combo_2", "combo_3", "combo_4"};
    sfxFirework = {"firework_burst", "firework_shoot"};
    sfxVictory3 = "win";
    sfxFailed1 = "fail";
    sfxBadBoonLaugh = "badboon_laugh";
    sfxBadBoonHit = "badboon_hit";
    sfxDeathActive = "death_active";
    sfxDeathHit = "death_hit";
}

// ---- Music ---------------------------------------------------------------------------------

void AudioClipManager::Play() {
    // The chosen clip stays set while music is off, and SetMusicEnable(true) comes back here to
    // start it.
    if (!isMusic || !music || music->clip.empty()) return;
    // The same song held by the switch goes on from where it was; a new one starts afresh.
    if (music->playingClip() == music->clip && (music->isPaused() || music->isPlaying())) {
        music->UnPause();
        return;
    }
    music->Play();
}

void AudioClipManager::Pause() {
    if (music) music->Pause();
}

void AudioClipManager::PlayMusic(const std::string& clip) {
    if (!music) return;
    // The same song is not stopped, so asking for it again keeps its place. If a different song is
    // paused, Play sees that playingClip is not the new clip and starts afresh.
    if (music->clip != clip && music->isPlaying()) music->Stop();
    music->clip = clip;
    Play();
}

void AudioClipManager::PlayMenuMusic() {
    PlayMusic(menuMusic);
}
void AudioClipManager::PlayGameMusic() {
    PlayMusic(gameMusic);
}

// ---- Cues ----------------------------------------------------------------------------------

void AudioClipManager::Cue(const std::string& clip) {
    if (!isSound || clip.empty() || !audio) return;
    audio->PlayOneShot(clip, 1.f);
}

void AudioClipManager::Cue(const std::vector<std::string>& clips, size_t element) {
    // A position past the end is silent, which also covers the empty lists of a component that
    // never ran AssignClips.
    if (element < clips.size()) Cue(clips[element]);
}

void AudioClipManager::Pop() {
    if (!isSound) return;  // a chain heard with sound off is no chain
    const int64_t now = engine::Time::frameCount();
    // The gap is measured from the previous pop, not from the first of the chain, so a chain can
    // run on. Pops at frames 100, 115 and 140 give steps 0, 1 and 0: a gap of 15 is within the 20
    // allowed, 25 is not. Two pops in one frame also climb.
    _popStep = now - _lastPopTick <= POP_CHAIN_TICKS ? _popStep + 1 : 0;
    // Caps the step at 7, so further pops repeat pop_8, and keeps the index below in range.
    _popStep = std::min(_popStep, sfxPopChain.size());
    _lastPopTick = now;
    Cue(_popStep == 0 ? sfxPop : sfxPopChain[_popStep - 1]);
}

void AudioClipManager::MetaPop() {
    Cue(sfxMetalPop);
}
void AudioClipManager::SpikePop() {
    Cue(sfxSpikePop);
}
void AudioClipManager::SpikeHit() {
    Cue(sfxSpikeHit);
}
void AudioClipManager::Bounce() {
    Cue(sfxBounce);
}
void AudioClipManager::BounceHit() {
    Cue(sfxBounceHit);
}
void AudioClipManager::Throw() {
    Cue(sfxThrow);
}
void AudioClipManager::Swap() {
    Cue(sfxSwap);
}
void AudioClipManager::ReadyGo() {
    Cue(sfxReadyGo);
}
void AudioClipManager::DeathActive() {
    Cue(sfxDeathActive);
}
void AudioClipManager::DeathHit() {
    Cue(sfxDeathHit);
}
void AudioClipManager::BadBoonHit() {
    Cue(sfxBadBoonHit);
}
void AudioClipManager::BadBoonLaugh() {
    Cue(sfxBadBoonLaugh);
}
void AudioClipManager::Explosion() {
    Cue(sfxBomb);
}
void AudioClipManager::Win() {
    Cue(sfxVictory3);
}
void AudioClipManager::Fail() {
    Cue(sfxFailed1);
}
void AudioClipManager::TallyStar() {
    Cue(sfxTallyStar);
}
void AudioClipManager::PopupApprear() {
    Cue(sfxPopupApprear);
}
void AudioClipManager::TapButton() {
    Cue(sfxButtonTap);
}
void AudioClipManager::ReleaseButton() {
    Cue(sfxButtonRelease);
}
void AudioClipManager::LanternTap() {
    Cue(sfxLantern, 0);
}
void AudioClipManager::LanternFill() {
    Cue(sfxLantern, 1);
}
void AudioClipManager::LanternFull() {
    Cue(sfxLantern, 2);
}
void AudioClipManager::MamaHappy() {
    Cue(sfxMama, 0);
}
void AudioClipManager::MamaSad() {
    Cue(sfxMama, 1);
}
void AudioClipManager::Cry() {
    Cue(sfxKits, 0);
}
void AudioClipManager::UnLockEnd() {
    Cue(sfxKits, 1);
}
void AudioClipManager::Vine() {
    Cue(sfxEffect, 0);
}
void AudioClipManager::Fire() {
    Cue(sfxEffect, 1);
}
void AudioClipManager::Sun() {
    Cue(sfxEffect, 2);
}
void AudioClipManager::Water() {
    Cue(sfxEffect, 3);
}
void AudioClipManager::Dragon1() {
    Cue(sfxEffect, 4);
}
void AudioClipManager::Dragon2() {
    Cue(sfxEffect, 5);
}
// The combo names count from 1 and the list from 0, so Combo1 plays element 0 and Combo4 element
// 3.
void AudioClipManager::Combo1() {
    Cue(sfxCombo, 0);
}
void AudioClipManager::Combo2() {
    Cue(sfxCombo, 1);
}
void AudioClipManager::Combo3() {
    Cue(sfxCombo, 2);
}
void AudioClipManager::Combo4() {
    Cue(sfxCombo, 3);
}
void AudioClipManager::Burst() {
    Cue(sfxFirework, 0);
}
void AudioClipManager::Shoot() {
    Cue(sfxFirework, 1);
}
void AudioClipManager::Land() {
    Cue(sfxBubbleLand);
}
void AudioClipManager::MorphChange() {
    Cue(sfxMorphChange);
}
