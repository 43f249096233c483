// The engine's audio device on SDL2_mixer: each engine voice plays on its own mixer channel,
// clips become mixer chunks the first time they play (long looping clips stream as the mixer's
// music instead of being decoded whole), and the global volume is the master one. The device
// mixes in floating point and a peak limiter on the sum keeps many overlapping sounds from
// clipping; a few voices of one clip at most play at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// Holds interleaved samples under `threshold`: the gain drops at once where the sum would pass
// it and recovers smoothly (time constant `releaseSeconds`), so a burst of sounds gets quieter
// for a moment instead of breaking up.
class PeakLimiter {
  public:
    float threshold = 0.89f;  // -1 dBFS
    float releaseSeconds = 0.08f;

    void Process(float* samples, int frames, int channels, int rate);
    float gain() const { return _gain; }
    // The largest sample seen before and after limiting, and the frames turned down.
    float inputPeak = 0, outputPeak = 0;
    int64_t limitedFrames = 0;

  private:
    float _gain = 1;
};

class SdlAudio : public engine::AudioDevice {
  public:
    static constexpr int kChannels = 32;
    // Voices of one clip beyond this many end the oldest (a long chain of pops stays clear).
    static constexpr int kVoicesPerClip = 6;
    // Looping clips at least this long stream from their file.
    static constexpr float kStreamSeconds = 8;

    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    // Opens the device (falling back to SDL's dummy driver when no device opens, unless
    // SDL_AUDIODRIVER names one). False when no audio at all: Submit then does nothing.
    bool Open();
    void Submit(const std::vector<engine::AudioCommand>& commands) override;

    bool open() const { return _open; }
    const std::string& driver() const { return _driver; }
    // Silences the output while the window is away, without touching what plays: it goes on
    // and is heard again from where it is when the window comes back.
    void SetMuted(bool muted) { _muted = muted; }
    bool muted() const { return _muted; }
    // Whether the voice's sound is still playing (tests and tools).
    bool VoicePlaying(int voice) const;
    // What the device's mixing has done since it opened: the loudest sample of the sum before
    // and after the limiter, how many frames it turned down, the time the limiter took and the
    // audio mixed.
    struct MixStats {
        float inputPeak = 0, outputPeak = 0;
        int64_t limitedFrames = 0;
        double limiterSeconds = 0, playedSeconds = 0;
    };
    MixStats mixStats() const;

  private:
    bool TryOpen();
    Mix_Chunk* Chunk(int clip);
    Mix_Music* Music(int clip);
    bool Streams(const engine::AudioCommand& c) const;
    void Play(const engine::AudioCommand& c);
    void PlayMusic(const engine::AudioCommand& c);
    void Stop(int voice);
    void Pause(int voice, bool pause);
    void CapVoicesOf(int clip);
    static void PostMix(void* self, uint8_t* stream, int bytes);

    bool _open = false;
    std::string _driver;
    int _frequency = 44100, _channels = 2;
    unsigned short _format = 0;
    std::unordered_map<int, Mix_Chunk*> _chunks;  // by clip id
    std::unordered_map<int, Mix_Music*> _music;   // by clip id
    std::unordered_map<int, int> _voiceChannel;   // voice → channel it last played on
    std::vector<int> _channelVoice = std::vector<int>(kChannels, -1);
    std::vector<int> _channelClip = std::vector<int>(kChannels, -1);
    std::vector<uint64_t> _channelStart = std::vector<uint64_t>(kChannels, 0);
    uint64_t _starts = 0;
    int _musicVoice = -1;
    float _masterVolume = 1, _musicVolume = 1;
    PeakLimiter _limiter;  // used by the audio thread only
    // Written by the audio thread, read by mixStats.
    std::atomic<float> _inputPeak{0}, _outputPeak{0};
    std::atomic<int64_t> _limitedFrames{0}, _limiterNanos{0}, _mixedFrames{0};
    std::atomic<bool> _muted{false};
};

}  // namespace platform
