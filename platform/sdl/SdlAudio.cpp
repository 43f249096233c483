#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"

namespace platform {
namespace {

int MixerVolume(float v) {
    return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}

// Whether this machine has anything a sound driver could open: a sound server's socket or a
// playback device. Without one, SDL's ALSA driver prints a screenful of library errors to the
// terminal before failing, so the game goes straight to silence instead.
bool HasSoundOutput() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        for (const char* socket : {"pulse/native", "pipewire-0"})
            if (fs::exists(fs::path(runtime) / socket, ec)) return true;
    }
    for (const auto& entry : fs::directory_iterator("/dev/snd", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("pcm", 0) == 0 && name.back() == 'p') return true;
    }
    return false;
}

}  // namespace

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : _chunks) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    return true;
}

bool SdlAudio::Open() {
    if (!std::getenv("SDL_AUDIODRIVER") && !HasSoundOutput()) {
        engine::Log::Info("No sound device on this machine: sound is off");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (!TryOpen()) {
        const std::string why = Mix_GetError();
        if (std::getenv("SDL_AUDIODRIVER")) {
            engine::Log::Error("Couldn't open audio device with SDL_AUDIODRIVER=" +
                               std::string(std::getenv("SDL_AUDIODRIVER")) + " (" + why +
                               "); playing no sound");
            return false;
        }
        engine::Log::Warning("Couldn't open audio device (" + why +
                             "); using the dummy audio driver");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        if (!TryOpen()) {
            engine::Log::Error(std::string("Couldn't open the dummy audio driver (") +
                               Mix_GetError() + "); playing no sound");
            return false;
        }
    }
    _open = true;
    _driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    Mix_QuerySpec(&_frequency, &_format, &_channels);
    Mix_AllocateChannels(kChannels);
    return true;
}

Mix_Chunk* SdlAudio::Chunk(int clip) {
    if (auto it = _chunks.find(clip); it != _chunks.end()) return it->second;
    const engine::AudioClipData* data = engine::AudioClips::Get(clip);
    if (!data || data->samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, data->sampleRate, _format,
                          static_cast<Uint8>(_channels), _frequency) < 0)
        return nullptr;
    const auto bytes = static_cast<int>(data->samples.size() * sizeof(float));
    cvt.len = bytes;
    cvt.buf = static_cast<Uint8*>(
        SDL_malloc(static_cast<size_t>(bytes) * static_cast<size_t>(std::max(1, cvt.len_mult))));
    if (!cvt.buf) return nullptr;
    SDL_memcpy(cvt.buf, data->samples.data(), static_cast<size_t>(bytes));
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    // The chunk owns the converted buffer: Mix_FreeChunk frees both.
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    chunk->allocated = 1;
    chunk->abuf = cvt.buf;
    chunk->alen = static_cast<Uint32>(cvt.needed ? cvt.len_cvt : bytes);
    chunk->volume = MIX_MAX_VOLUME;
    _chunks[clip] = chunk;
    return chunk;
}

void SdlAudio::Play(const engine::AudioCommand& c) {
    Stop(c.voice);  // a voice plays one sound at a time
    Mix_Chunk* chunk = Chunk(c.clip);
    if (!chunk) return;
    const int channel = Mix_PlayChannel(-1, chunk, c.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return;  // every channel busy: the sound is dropped
    Mix_Volume(channel, MixerVolume(c.volume));
    _channelVoice[static_cast<size_t>(channel)] = c.voice;
    _voiceChannel[c.voice] = channel;
}

void SdlAudio::Stop(int voice) {
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end()) return;
    // The channel may since have finished and been taken by another voice.
    if (_channelVoice[static_cast<size_t>(it->second)] == voice) {
        Mix_HaltChannel(it->second);
        _channelVoice[static_cast<size_t>(it->second)] = -1;
    }
    _voiceChannel.erase(it);
}

bool SdlAudio::VoicePlaying(int voice) const {
    auto it = _voiceChannel.find(voice);
    return _open && it != _voiceChannel.end() &&
           _channelVoice[static_cast<size_t>(it->second)] == voice && Mix_Playing(it->second);
}

void SdlAudio::Submit(const std::vector<engine::AudioCommand>& commands) {
    if (!_open) return;
    for (const auto& c : commands) {
        switch (c.kind) {
            case engine::AudioCommand::Kind::Play:
                Play(c);
                break;
            case engine::AudioCommand::Kind::Stop:
                Stop(c.voice);
                break;
            // The listener's volume scales every voice; each voice keeps its own on top.
            case engine::AudioCommand::Kind::Volume:
                Mix_MasterVolume(MixerVolume(c.volume));
                break;
        }
    }
}

}  // namespace platform
