// The engine's audio device on SDL's own audio device and our mixer (SdlAudioMixer.h): each
// engine voice plays on one of the mixer's voices, a clip is decoded once to 16-bit samples the
// first time it plays (long looping clips stream from their file as the music instead, read from
// the decoded copy kept in the cache folder once there is one), and the global volume is the
// master one. The device thread wakes once a buffer; after a second with nothing sounding it
// sleeps until the next command. A peak limiter on the sum keeps many overlapping sounds from
// clipping, and a few voices of one clip at most play at once.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/Audio.h"
#include "platform/sdl/SdlAudioDecode.h"
#include "platform/sdl/SdlAudioMixer.h"

namespace platform {

class SdlAudio : public engine::AudioDevice {
  public:
    static constexpr int kChannels = VoiceMixer::kVoices;
    static constexpr int kVoicesPerClip = VoiceMixer::kVoicesPerClip;
    // Looping clips at least this long stream from their file.
    static constexpr float kStreamSeconds = 8;
    // The device's rate and buffer. Every sound of the game is made at 22.05 kHz, so mixing at
    // that rate loses nothing and halves the work (the sound server or card takes it to its own
    // rate). 512 frames is 23 ms: a sound asked for starts within two buffers (under 50 ms)
    // while the thread wakes 43 times a second.
    static constexpr int kRate = 22050;
    static constexpr int kBufferFrames = 512;
    // After this long with nothing sounding the device's thread sleeps until the next command.
    static constexpr int kRestSeconds = 1;

    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() override;

    // Opens the device (falling back to SDL's dummy driver when no device opens, unless
    // SDL_AUDIODRIVER names one). False when no audio at all: Submit then does nothing.
    bool Open();
    // Keeps the music's decoded samples in `folder` between runs (the game: its cache folder),
    // so that the music plays without decoding once it has been decoded on this machine. Before
    // the music first plays; empty (tools and tests): the music decodes as it plays.
    void SetCacheFolder(const std::string& folder);
    void Submit(const std::vector<engine::AudioCommand>& commands) override;

    bool open() const { return _device != 0; }
    const std::string& driver() const { return _driver; }
    // Silences the output while the window is away, without touching what plays: it goes on
    // and is heard again from where it is when the window comes back.
    void SetMuted(bool muted) { _muted = muted; }
    bool muted() const { return _muted; }
    // Whether the voice's sound is still playing (tests and tools).
    bool VoicePlaying(int voice) const;
    // What the device's mixing has done since it opened: the loudest sample of the sum before
    // and after the limiter (of full scale), how many frames it turned down and the audio mixed.
    struct MixStats {
        float inputPeak = 0, outputPeak = 0;
        int64_t limitedFrames = 0;
        double playedSeconds = 0;
    };
    MixStats mixStats() const;
    // The bytes of samples the decoded clips hold.
    size_t decodedBytes() const;

  private:
    bool TryOpen();
    const PcmClip* Clip(int clip);
    std::unique_ptr<PcmStream> Stream(int clip);
    bool Streams(const engine::AudioCommand& c) const;
    static void Fill(void* self, uint8_t* stream, int bytes);

    uint32_t _device = 0;  // SDL_AudioDeviceID
    std::string _driver;
    int _rate = kRate, _channels = 2;
    // The device's thread mixes under _mixLock; it is ours, not SDL's device lock, so that a
    // resting thread (waiting on _stir) lets commands in.
    std::unique_ptr<VoiceMixer> _mixer;
    mutable std::mutex _mixLock;
    std::condition_variable _stir;
    bool _stirred = false, _closing = false;
    int64_t _silentFrames = 0;  // mixed since anything last sounded
    // Decoded clips by clip id (null: the file does not load, reported once).
    std::unordered_map<int, std::unique_ptr<PcmClip>> _clips;
    std::unordered_set<int> _badStreams;
    std::unique_ptr<MusicCache> _music = std::make_unique<MusicCache>();
    std::atomic<bool> _muted{false};
    // Written by the device's thread, read by mixStats.
    std::atomic<int64_t> _mixedFrames{0};
};

}  // namespace platform
