#include "platform/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

void PeakLimiter::Process(float* samples, int frames, int channels, int rate) {
    const float recover = 1 - std::exp(-1.f / (releaseSeconds * static_cast<float>(rate)));
    for (int f = 0; f < frames; ++f) {
        float* frame = samples + static_cast<ptrdiff_t>(f) * channels;
        float peak = 0;
        for (int c = 0; c < channels; ++c) peak = std::max(peak, std::abs(frame[c]));
        inputPeak = std::max(inputPeak, peak);
        _gain += (1 - _gain) * recover;
        if (peak * _gain > threshold) {
            _gain = threshold / peak;
            ++limitedFrames;
        }
        for (int c = 0; c < channels; ++c) frame[c] *= _gain;
        outputPeak = std::max(outputPeak, peak * _gain);
    }
}

SdlAudio::~SdlAudio() {
    if (!_open) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [clip, chunk] : _chunks) Mix_FreeChunk(chunk);
    for (auto& [clip, music] : _music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Floating-point mixing keeps the sum of many sounds whole until the limiter has turned it
    // down; SDL converts to whatever the sound card takes.
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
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
    Mix_SetPostMix(PostMix, this);
    return true;
}

void SdlAudio::PostMix(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    if (audio->_muted) {
        std::fill_n(stream, bytes, uint8_t{0});  // silence, in the float samples the mixer runs in
        return;
    }
    if (audio->_format != AUDIO_F32SYS || audio->_channels <= 0) return;
    const auto begin = std::chrono::steady_clock::now();
    const int frames = bytes / static_cast<int>(sizeof(float)) / audio->_channels;
    PeakLimiter& l = audio->_limiter;
    l.Process(reinterpret_cast<float*>(stream), frames, audio->_channels, audio->_frequency);
    audio->_inputPeak = l.inputPeak;
    audio->_outputPeak = l.outputPeak;
    audio->_limitedFrames = l.limitedFrames;
    audio->_mixedFrames += frames;
    audio->_limiterNanos += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::steady_clock::now() - begin)
                                .count();
}

SdlAudio::MixStats SdlAudio::mixStats() const {
    MixStats s;
    s.inputPeak = _inputPeak;
    s.outputPeak = _outputPeak;
    s.limitedFrames = _limitedFrames;
    s.limiterSeconds = static_cast<double>(_limiterNanos) * 1e-9;
    s.playedSeconds = _frequency > 0 ? static_cast<double>(_mixedFrames) / _frequency : 0;
    return s;
}

Mix_Chunk* SdlAudio::Chunk(int clip) {
    if (auto it = _chunks.find(clip); it != _chunks.end()) return it->second;
    const engine::AudioClipData* data = engine::AudioClips::Get(clip);
    if (!data) return nullptr;
    if (data->samples.empty()) {
        // A file clip: the mixer decodes it and converts it to the device's format. A file that
        // does not load is reported once and stays silent.
        Mix_Chunk* chunk = data->path.empty() ? nullptr : Mix_LoadWAV(data->path.c_str());
        if (!chunk && !data->path.empty())
            engine::Log::Warning("Sound file " + data->path + " does not load (" + Mix_GetError() +
                                 "); expected Ogg Vorbis or WAV");
        _chunks[clip] = chunk;
        return chunk;
    }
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

Mix_Music* SdlAudio::Music(int clip) {
    if (auto it = _music.find(clip); it != _music.end()) return it->second;
    const engine::AudioClipData* data = engine::AudioClips::Get(clip);
    Mix_Music* music = Mix_LoadMUS(data->path.c_str());
    if (!music)
        engine::Log::Warning("Music file " + data->path + " does not load (" + Mix_GetError() +
                             "); expected Ogg Vorbis");
    _music[clip] = music;
    return music;
}

bool SdlAudio::Streams(const engine::AudioCommand& c) const {
    const engine::AudioClipData* data = engine::AudioClips::Get(c.clip);
    return c.loop && data && data->samples.empty() && !data->path.empty() &&
           data->seconds >= kStreamSeconds;
}

void SdlAudio::PlayMusic(const engine::AudioCommand& c) {
    Mix_Music* music = Music(c.clip);
    if (!music || Mix_PlayMusic(music, -1) != 0) return;
    _musicVoice = c.voice;
    _musicVolume = c.volume;
    Mix_VolumeMusic(MixerVolume(_musicVolume * _masterVolume));
}

void SdlAudio::CapVoicesOf(int clip) {
    int playing = 0, oldest = -1;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (_channelClip[static_cast<size_t>(ch)] != clip || !Mix_Playing(ch)) continue;
        ++playing;
        if (oldest < 0 ||
            _channelStart[static_cast<size_t>(ch)] < _channelStart[static_cast<size_t>(oldest)])
            oldest = ch;
    }
    // A short fade, not a cut: the oldest is in its tail by now.
    if (playing >= kVoicesPerClip) {
        Mix_FadeOutChannel(oldest, 15);
        _channelClip[static_cast<size_t>(oldest)] = -1;
    }
}

void SdlAudio::Play(const engine::AudioCommand& c) {
    Stop(c.voice);  // a voice plays one sound at a time
    if (Streams(c)) return PlayMusic(c);
    Mix_Chunk* chunk = Chunk(c.clip);
    if (!chunk) return;
    CapVoicesOf(c.clip);
    const int channel = Mix_PlayChannel(-1, chunk, c.loop ? -1 : 0);
    if (channel < 0 || channel >= kChannels) return;  // every channel busy: the sound is dropped
    Mix_Volume(channel, MixerVolume(c.volume));
    _channelVoice[static_cast<size_t>(channel)] = c.voice;
    _channelClip[static_cast<size_t>(channel)] = c.clip;
    _channelStart[static_cast<size_t>(channel)] = ++_starts;
    _voiceChannel[c.voice] = channel;
}

void SdlAudio::Pause(int voice, bool pause) {
    if (voice == _musicVoice) {
        if (pause)
            Mix_PauseMusic();
        else
            Mix_ResumeMusic();
        return;
    }
    auto it = _voiceChannel.find(voice);
    if (it == _voiceChannel.end() || _channelVoice[static_cast<size_t>(it->second)] != voice)
        return;
    if (pause)
        Mix_Pause(it->second);
    else
        Mix_Resume(it->second);
}

void SdlAudio::Stop(int voice) {
    if (voice == _musicVoice) {
        Mix_HaltMusic();
        _musicVoice = -1;
        return;
    }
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
    if (_open && voice == _musicVoice) return Mix_PlayingMusic() && !Mix_PausedMusic();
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
            case engine::AudioCommand::Kind::Pause:
            case engine::AudioCommand::Kind::Resume:
                Pause(c.voice, c.kind == engine::AudioCommand::Kind::Pause);
                break;
            // The listener's volume scales every voice; each voice keeps its own on top.
            case engine::AudioCommand::Kind::Volume:
                _masterVolume = c.volume;
                Mix_MasterVolume(MixerVolume(c.volume));
                Mix_VolumeMusic(MixerVolume(_musicVolume * _masterVolume));
                break;
        }
    }
}

}  // namespace platform
