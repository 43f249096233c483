#include "platform/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "platform/sdl/SdlAudioDecode.h"

namespace platform {
namespace {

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
    if (!_device) return;
    {
        // SDL takes the device's lock before it ends the thread: a resting callback must
        // return first, and not rest again.
        std::lock_guard<std::mutex> hold(_mixLock);
        _closing = true;
    }
    _stir.notify_one();
    SDL_CloseAudioDevice(_device);  // waits for the device's thread
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::SetCacheFolder(const std::string& folder) {
    _music = std::make_unique<MusicCache>(folder);
}

bool SdlAudio::TryOpen() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    SDL_AudioSpec want{}, have{};
    want.freq = kRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = kBufferFrames;
    want.callback = Fill;
    want.userdata = this;
    // The mixer takes any rate and channel count; SDL converts only the sample format, if the
    // card wants another.
    _device =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (!_device) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    _rate = have.freq;
    _channels = have.channels;
    return true;
}

bool SdlAudio::Open() {
    if (!std::getenv("SDL_AUDIODRIVER") && !HasSoundOutput()) {
        engine::Log::Info("No sound device on this machine: sound is off");
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    }
    if (!TryOpen()) {
        const std::string why = SDL_GetError();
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
                               SDL_GetError() + "); playing no sound");
            return false;
        }
    }
    _driver = SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "";
    _mixer = std::make_unique<VoiceMixer>(_rate);
    SDL_PauseAudioDevice(_device, 0);  // a device opens paused
    return true;
}

void SdlAudio::Fill(void* self, uint8_t* stream, int bytes) {
    auto* audio = static_cast<SdlAudio*>(self);
    const int frames = bytes / static_cast<int>(sizeof(int16_t)) / audio->_channels;
    auto* out = reinterpret_cast<int16_t*>(stream);
    std::unique_lock<std::mutex> hold(audio->_mixLock);
    // Nothing has sounded for a while (no music, no effect): the thread sleeps here instead of
    // waking for every buffer of silence, until a command or the device's close stirs it. It
    // then mixes at once what the command started, so the sound is not held back a buffer.
    if (audio->_silentFrames >= int64_t{kRestSeconds} * audio->_rate && !audio->_closing &&
        !audio->_mixer->Sounding()) {
        audio->_stirred = false;
        audio->_stir.wait(hold, [audio] { return audio->_stirred || audio->_closing; });
        audio->_silentFrames = 0;
    }
    audio->_mixer->Mix(out, frames, audio->_channels);
    audio->_silentFrames = audio->_mixer->Sounding() ? 0 : audio->_silentFrames + frames;
    if (audio->_muted) std::fill_n(stream, bytes, uint8_t{0});
    audio->_mixedFrames += frames;
}

SdlAudio::MixStats SdlAudio::mixStats() const {
    MixStats s;
    if (!_device) return s;
    {
        std::lock_guard<std::mutex> hold(_mixLock);
        const PeakLimiter& l = _mixer->limiter();
        s.inputPeak = l.inputPeak();
        s.outputPeak = l.outputPeak();
        s.limitedFrames = l.limitedFrames();
    }
    s.playedSeconds = static_cast<double>(_mixedFrames) / _rate;
    return s;
}

size_t SdlAudio::decodedBytes() const {
    size_t bytes = 0;
    for (const auto& [id, clip] : _clips)
        if (clip) bytes += clip->samples.size() * sizeof(int16_t);
    return bytes;
}

const PcmClip* SdlAudio::Clip(int clip) {
    if (auto it = _clips.find(clip); it != _clips.end()) return it->second.get();
    const engine::AudioClipData* data = engine::AudioClips::Get(clip);
    if (!data) return nullptr;
    std::unique_ptr<PcmClip> decoded;
    if (!data->samples.empty()) {
        decoded = ClipFromFloats(data->samples, data->sampleRate);
    } else if (!data->path.empty()) {
        // A file that does not load is reported once and stays silent.
        std::string problem;
        decoded = DecodeClip(data->path, data->seconds, problem);
        if (!decoded)
            engine::Log::Warning("Sound file " + data->path + " does not load (" + problem +
                                 "); expected Ogg Vorbis or WAV");
    }
    return (_clips[clip] = std::move(decoded)).get();
}

std::unique_ptr<PcmStream> SdlAudio::Stream(int clip) {
    if (_badStreams.count(clip)) return nullptr;
    const engine::AudioClipData* data = engine::AudioClips::Get(clip);
    std::string problem;
    auto stream = _music->Open(data->path, data->seconds, problem);
    if (!stream) {
        engine::Log::Warning("Music file " + data->path + " does not load (" + problem +
                             "); expected Ogg Vorbis");
        _badStreams.insert(clip);
    }
    return stream;
}

bool SdlAudio::Streams(const engine::AudioCommand& c) const {
    const engine::AudioClipData* data = engine::AudioClips::Get(c.clip);
    return c.loop && data && data->samples.empty() && !data->path.empty() &&
           data->seconds >= kStreamSeconds;
}

bool SdlAudio::VoicePlaying(int voice) const {
    if (!_device) return false;
    std::lock_guard<std::mutex> hold(_mixLock);
    return _mixer->Playing(voice);
}

void SdlAudio::Submit(const std::vector<engine::AudioCommand>& commands) {
    if (!_device) return;
    // Files are read and decoded before the device is locked, so its thread never waits on them.
    std::vector<const PcmClip*> clips(commands.size(), nullptr);
    std::vector<std::unique_ptr<PcmStream>> streams(commands.size());
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto& c = commands[i];
        if (c.kind != engine::AudioCommand::Kind::Play) continue;
        if (Streams(c))
            streams[i] = Stream(c.clip);
        else
            clips[i] = Clip(c.clip);
    }
    std::unique_lock<std::mutex> hold(_mixLock);
    for (size_t i = 0; i < commands.size(); ++i) {
        const auto& c = commands[i];
        switch (c.kind) {
            case engine::AudioCommand::Kind::Play:
                if (Streams(c))
                    _mixer->PlayMusic(c.voice, std::move(streams[i]), c.volume);
                else
                    _mixer->Play(c.voice, c.clip, clips[i], c.volume, c.loop);
                break;
            case engine::AudioCommand::Kind::Stop:
                _mixer->Stop(c.voice);
                break;
            case engine::AudioCommand::Kind::Pause:
            case engine::AudioCommand::Kind::Resume:
                _mixer->Pause(c.voice, c.kind == engine::AudioCommand::Kind::Pause);
                break;
            // The listener's volume scales every voice; each voice keeps its own on top.
            case engine::AudioCommand::Kind::Volume:
                _mixer->SetMasterVolume(c.volume);
                break;
        }
    }
    _stirred = true;
    hold.unlock();
    _stir.notify_one();
}

}  // namespace platform
