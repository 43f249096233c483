/*
 * Keeps the sound and music choices in step: ReadStored brings them from the save store into the
 * statics here and in the player, and each setter writes both statics and then the store.
 */
#include "audio/GameAudioSetting.h"

#include "audio/AudioClipManager.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"

void GameAudioSetting::ReadStored() {
    SoundEnabling = Utilities::PlayerPrefs::GetBool(Keys::Name(Keys::AUDIO_ENABLE), true);
    MusicEnabling = Utilities::PlayerPrefs::GetBool(Keys::Name(Keys::MUSIC_ENABLE), true);
    AudioClipManager::isSound = SoundEnabling;
    AudioClipManager::isMusic = MusicEnabling;
}

void GameAudioSetting::OnEnable() {
    // Must come first, since SetState hands these values to whatever listens to the switches.
    ReadStored();
    if (SFXToggle) SFXToggle->SetState(SoundEnabling);
    if (MusicToggle) MusicToggle->SetState(MusicEnabling);
}

void GameAudioSetting::SetSFXEnable(bool enable) {
    AudioClipManager::isSound = enable;
    SoundEnabling = enable;
    Utilities::PlayerPrefs::SetBool(Keys::Name(Keys::AUDIO_ENABLE), enable);
    Utilities::PlayerPrefs::Flush();
}

void GameAudioSetting::SetMusicEnable(bool enable) {
    AudioClipManager::isMusic = enable;
    MusicEnabling = enable;
    // isMusic is already set by now, as Play checks it before starting.
    if (auto* player = AudioClipManager::instance) {
        if (enable)
            player->Play();
        else
            player->Pause();
    }
    Utilities::PlayerPrefs::SetBool(Keys::Name(Keys::MUSIC_ENABLE), enable);
    Utilities::PlayerPrefs::Flush();
}
