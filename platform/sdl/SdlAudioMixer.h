// The mixer behind the SDL audio device, in integers and without SDL: sounds decoded once to
// 16-bit mono samples, the music read from its stream as it plays, each resampled to the
// device's rate and summed into one mono accumulator that a peak limiter turns into 16-bit
// output (every output channel gets the same sample: the game's sounds are all centred). Only
// playing voices cost anything; with none the output is cleared and nothing else runs.
//
// Not thread-safe: the device calls Mix on its own thread and locks it against the rest.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

inline constexpr int32_t kFullScale = 32768;

// A sound decoded once: 16-bit mono samples at the sound's own rate.
struct PcmClip {
    std::vector<int16_t> samples;
    int rate = 44100;
};

// A sound read as it plays (the music): 16-bit mono samples at its own rate.
class PcmStream {
  public:
    virtual ~PcmStream() = default;
    virtual int rate() const = 0;
    // Up to `count` samples into `out`; fewer only at the stream's end, 0 there.
    virtual int Read(int16_t* out, int count) = 0;
    // Back to the first sample, for the next loop; false when it cannot.
    virtual bool Rewind() = 0;
};

// Holds the mono sum under `threshold` of full scale: the gain drops at once where the sum would
// pass it and recovers smoothly (time constant `releaseSeconds`), so a burst of sounds gets
// quieter for a moment instead of breaking up. The 16-bit output is clipped as a last guard.
class PeakLimiter {
  public:
    explicit PeakLimiter(int rate, float threshold = 0.89f, float releaseSeconds = 0.08f);

    // The sum `in` as 16-bit samples, each written to `channels` interleaved outputs.
    void Process(const int32_t* in, int16_t* out, int frames, int channels);
    // A stretch of silence: the gain recovers as it would have over it.
    void Rest(int frames);

    float threshold() const { return static_cast<float>(_threshold) / kFullScale; }
    float gain() const { return static_cast<float>(_gain) / kUnity; }
    // The largest sample seen before and after limiting (of full scale), and the frames turned
    // down.
    float inputPeak() const { return static_cast<float>(_inputPeak) / kFullScale; }
    float outputPeak() const { return static_cast<float>(_outputPeak) / kFullScale; }
    int64_t limitedFrames() const { return _limitedFrames; }

  private:
    static constexpr int64_t kUnity = int64_t{1} << 30;
    int32_t _threshold;
    int64_t _recover;  // of the way back to unity each frame, of kUnity
    double _releaseFrames;
    int64_t _gain = kUnity;
    int32_t _inputPeak = 0, _outputPeak = 0;
    int64_t _limitedFrames = 0;
};

class VoiceMixer {
  public:
    static constexpr int kVoices = 32;
    // Voices of one clip beyond this many end the oldest (a long chain of pops stays clear).
    static constexpr int kVoicesPerClip = 6;
    // How long the oldest voice of a crowded clip takes to fade out.
    static constexpr float kCapFadeSeconds = 0.015f;

    explicit VoiceMixer(int rate);

    // Plays `clip` (kept alive by the caller while it plays) on the engine's voice `voice`,
    // looping or once, at `volume` (0..1). The voice's earlier sound ends first. False when the
    // clip is empty or every voice is busy (the sound is dropped).
    bool Play(int voice, int clipId, const PcmClip* clip, float volume, bool loop);
    // Plays the music on `voice` in place of any earlier music, from its start, looping.
    void PlayMusic(int voice, std::unique_ptr<PcmStream> stream, float volume);
    void Stop(int voice);
    void Pause(int voice, bool pause);
    // Scales every voice; each keeps its own volume on top.
    void SetMasterVolume(float volume);
    // Whether the voice is sounding: started, not ended, not paused.
    bool Playing(int voice) const;
    // No voice started, so a mix would be silence.
    bool Idle() const { return _active == 0; }
    // Some voice is started and not paused: a mix would not be silence.
    bool Sounding() const;

    // The next `frames` frames into `out`, `channels` interleaved samples a frame.
    void Mix(int16_t* out, int frames, int channels);
    const PeakLimiter& limiter() const { return _limiter; }
    int rate() const { return _rate; }

  private:
    struct Slot {
        bool active = false, paused = false, loop = false, music = false;
        int voice = -1, clipId = -1;
        uint64_t started = 0;  // order of starting, for the cap of one clip's voices
        int32_t volume = kFullScale;
        // Where the voice is in its samples (32.32 fixed point) and how far a frame moves it.
        uint64_t pos = 0, step = 0;
        // A fade out: the gain left (of full scale) and what each frame takes from it.
        int32_t fade = kFullScale, fadeStep = 0;
        const PcmClip* clip = nullptr;
        // The music's samples decoded so far; the first is the last of the previous read, so
        // that the resampling runs on across reads and across the loop.
        std::unique_ptr<PcmStream> stream;
        std::vector<int16_t> buffer;
        int buffered = 0;
        bool ended = false;  // the stream has no more: what is buffered plays out
    };

    Slot* Find(int voice);
    const Slot* Find(int voice) const;
    Slot* FreeSlot();
    void End(Slot& s);
    void CapVoicesOf(int clipId);
    uint64_t StepFor(int sourceRate) const;
    void MixClip(Slot& s, int32_t* acc, int frames);
    void MixStream(Slot& s, int32_t* acc, int frames);
    bool Refill(Slot& s);

    int _rate;
    std::array<Slot, kVoices + 1> _slots;  // the last is the music's
    int _active = 0;
    uint64_t _starts = 0;
    int32_t _master = kFullScale;
    std::vector<int32_t> _acc;
    PeakLimiter _limiter;
};

}  // namespace platform
