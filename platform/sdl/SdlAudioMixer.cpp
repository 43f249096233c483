/*
 * Mixes the playing sounds and one music stream into 16-bit output. Mix clears a mono accumulator,
 * each active, unpaused slot adds its samples through MixClip or MixStream (both resample in
 * MixSpan), and the limiter writes the sum to the output channels. Starting a voice raises
 * `_active` and End lowers it, so slots must be ended only through End or Idle and the early exits
 * go wrong. A slot can end in the middle of a Mix.
 */
#include "platform/sdl/SdlAudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

// Enough for any device buffer SDL hands out without growing in the audio thread.
constexpr int kPreparedFrames = 8192;
// Music samples decoded at a time: a read every few device buffers.
constexpr int kStreamBuffer = 16384;

// Clamps to 0..1 and scales so that 1 becomes 32768: multiplying by it and shifting right by 15
// then changes nothing, and 0.5 (16384) halves exactly.
int32_t Q15(float v) {
    return static_cast<int32_t>(std::lround(std::clamp(v, 0.f, 1.f) * kFullScale));
}

void Clear(int16_t* out, int frames, int channels) {
    std::memset(out, 0,
                sizeof(int16_t) * static_cast<size_t>(frames) * static_cast<size_t>(channels));
}

// Adds `gain` (of full scale) times the samples from `pos` on into `acc`, resampled by `step`,
// until `frames` are mixed or `pos` passes the last sample (`len`); `tail` is the sample that
// follows the last. A fading voice's gain shrinks by `fadeStep` each frame. Returns the frames
// mixed.
template <bool kFading>
int MixSpan(const int16_t* s, uint64_t len, int32_t tail, uint64_t& pos, uint64_t step,
            int32_t gain, int32_t& fade, int32_t fadeStep, int32_t* acc, int frames) {
    int i = 0;
    for (; i < frames; ++i) {
        // The upper 32 bits of `pos` are the sample's index. On a break `pos` keeps its overshoot
        // past the end, which the callers carry into the next loop or read.
        const uint64_t idx = pos >> 32;
        if (idx >= len) break;
        const int32_t a = s[idx], b = idx + 1 < len ? s[idx + 1] : tail;
        // Only the top 15 bits of the fraction are used: the largest difference, 65535, times
        // 32767 still fits in 32 bits. At position 1.5, `frac` is 16384 and `v` lies halfway
        // between samples 1 and 2.
        const auto frac = static_cast<int32_t>((pos >> 17) & 0x7fff);
        const int32_t v = a + (((b - a) * frac) >> 15);
        int32_t g = gain;
        if constexpr (kFading) {
            g = (gain * fade) >> 15;
            fade = std::max(0, fade - fadeStep);
        }
        acc[i] += (v * g) >> 15;
        pos += step;
    }
    return i;
}

// Chooses the variant once per span, so a voice that is not fading pays nothing per frame for the
// fade.
int MixSpan(const int16_t* s, uint64_t len, int32_t tail, uint64_t& pos, uint64_t step,
            int32_t gain, int32_t& fade, int32_t fadeStep, int32_t* acc, int frames) {
    return fadeStep ? MixSpan<true>(s, len, tail, pos, step, gain, fade, fadeStep, acc, frames)
                    : MixSpan<false>(s, len, tail, pos, step, gain, fade, fadeStep, acc, frames);
}

}  // namespace

// ---- Limiter -------------------------------------------------------------------------------

PeakLimiter::PeakLimiter(int rate, float threshold, float releaseSeconds)
    : _threshold(static_cast<int32_t>(std::lround(threshold * kFullScale))),
      _releaseFrames(static_cast<double>(releaseSeconds) * rate) {
    // The share of the remaining way to unity regained in one frame. With 0.08 s at 48000 Hz there
    // are 3840 release frames, and the share is about 1/3840.
    _recover = std::llround((1 - std::exp(-1 / _releaseFrames)) * static_cast<double>(kUnity));
}

// Does in one step what Process does frame by frame: the distance to unity shrinks by exp(-frames
// / _releaseFrames), to about 37% after one release time.
void PeakLimiter::Rest(int frames) {
    if (_gain == kUnity) return;
    const double left = std::exp(-frames / _releaseFrames);
    _gain = kUnity - std::llround(static_cast<double>(kUnity - _gain) * left);
    // An exponential only approaches unity, so a gain within 1/4096 of it is set to it. Without
    // this the early return above and the plain path in Process would stay out of reach.
    if (kUnity - _gain < (kUnity >> 12)) _gain = kUnity;
}

void PeakLimiter::Process(const int32_t* in, int16_t* out, int frames, int channels) {
    int32_t peak = 0;
    for (int i = 0; i < frames; ++i) peak = std::max(peak, std::abs(in[i]));
    _inputPeak = std::max(_inputPeak, peak);
    // Most buffers: nothing near full scale and the gain at rest, so the sum goes out as it is.
    if (_gain == kUnity && peak <= _threshold) {
        _outputPeak = std::max(_outputPeak, peak);
        if (channels == 2) {
            for (int i = 0; i < frames; ++i)
                out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(in[i]);
        } else {
            for (int i = 0; i < frames; ++i)
                std::fill_n(out + static_cast<ptrdiff_t>(i) * channels, channels,
                            static_cast<int16_t>(in[i]));
        }
        return;
    }
    // The threshold in the scale of `level * _gain`, so the test for each frame needs no division.
    const int64_t limit = int64_t{_threshold} << 30;
    for (int i = 0; i < frames; ++i) {
        const int64_t level = std::abs(in[i]);
        _gain += ((kUnity - _gain) * _recover) >> 30;
        // Close enough to rest to let the next buffers take the plain path.
        if (kUnity - _gain < (kUnity >> 12)) _gain = kUnity;
        if (level * _gain > limit) {
            // Rounding down keeps the product at or under the limit. With a threshold of 29164, a
            // level of 58328 sets the gain to one half and comes out as 29164. The cut applies to
            // this same frame, after its recovery step.
            _gain = limit / level;
            ++_limitedFrames;
        }
        const auto v = static_cast<int32_t>(
            std::clamp<int64_t>((in[i] * _gain) >> 30, -kFullScale, kFullScale - 1));
        _outputPeak = std::max(_outputPeak, std::abs(v));
        std::fill_n(out + static_cast<ptrdiff_t>(i) * channels, channels, static_cast<int16_t>(v));
    }
}

// ---- Voices --------------------------------------------------------------------------------

VoiceMixer::VoiceMixer(int rate) : _rate(std::max(1, rate)), _limiter(_rate) {
    _acc.resize(kPreparedFrames);
    // The last slot is the music's for good, and only it has a stream buffer.
    _slots.back().music = true;
    _slots.back().buffer.resize(kStreamBuffer);
}

// Ended slots keep their old voice number, so only active ones may match.
VoiceMixer::Slot* VoiceMixer::Find(int voice) {
    for (Slot& s : _slots)
        if (s.active && s.voice == voice) return &s;
    return nullptr;
}

const VoiceMixer::Slot* VoiceMixer::Find(int voice) const {
    return const_cast<VoiceMixer*>(this)->Find(voice);
}

// Stops short of the last slot, so a clip can never take the music's place. Null when all the
// others are busy.
VoiceMixer::Slot* VoiceMixer::FreeSlot() {
    for (int i = 0; i < kVoices; ++i)
        if (!_slots[static_cast<size_t>(i)].active) return &_slots[static_cast<size_t>(i)];
    return nullptr;
}

// Returning early for an inactive slot keeps `_active` from being lowered twice. The stream is
// destroyed here, which may happen inside Mix.
void VoiceMixer::End(Slot& s) {
    if (!s.active) return;
    s.active = false;
    s.clip = nullptr;
    s.stream.reset();
    --_active;
}

// Source samples per output frame in 32.32 fixed point: 22050 Hz on a 44100 Hz device gives
// 0x80000000, half a sample a frame.
uint64_t VoiceMixer::StepFor(int sourceRate) const {
    return (static_cast<uint64_t>(std::max(1, sourceRate)) << 32) / static_cast<uint64_t>(_rate);
}

void VoiceMixer::CapVoicesOf(int clipId) {
    Slot* oldest = nullptr;
    int playing = 0;
    for (int i = 0; i < kVoices; ++i) {
        Slot& s = _slots[static_cast<size_t>(i)];
        if (!s.active || s.clipId != clipId) continue;
        ++playing;
        if (!oldest || s.started < oldest->started) oldest = &s;
    }
    // A short fade, not a cut: the oldest is in its tail by now.
    if (playing >= kVoicesPerClip) {
        // Rounded up so that the fade ends within its time: at 48000 Hz it has 720 frames, 32768 /
        // 720 gives a step of 46, and the gain reaches 0 after 713 frames.
        oldest->fadeStep =
            std::max(1, static_cast<int32_t>(std::ceil(kFullScale / (kCapFadeSeconds * _rate))));
        // No longer counted as this clip's voice, so the next start picks another one to fade.
        oldest->clipId = -1;
    }
}

bool VoiceMixer::Play(int voice, int clipId, const PcmClip* clip, float volume, bool loop) {
    Stop(voice);  // a voice plays one sound at a time
    if (!clip || clip->samples.empty() || clip->rate <= 0) return false;
    // Runs before the new voice takes a slot, so the count leaves it out: with five playing
    // nothing changes, with six the oldest starts to fade.
    CapVoicesOf(clipId);
    Slot* s = FreeSlot();
    if (!s) return false;
    s->active = true;
    s->paused = false;
    s->loop = loop;
    s->voice = voice;
    s->clipId = clipId;
    s->started = ++_starts;
    s->volume = Q15(volume);
    s->pos = 0;
    s->step = StepFor(clip->rate);
    s->fade = kFullScale;
    s->fadeStep = 0;
    s->clip = clip;
    ++_active;
    return true;
}

void VoiceMixer::PlayMusic(int voice, std::unique_ptr<PcmStream> stream, float volume) {
    Stop(voice);
    if (!stream || stream->rate() <= 0) return;
    Slot& s = _slots.back();
    // Stop only ended what this voice played; the music slot may still be playing under another
    // voice number.
    End(s);
    s.active = true;
    s.paused = false;
    s.loop = true;
    s.voice = voice;
    s.clipId = -1;
    s.started = ++_starts;
    s.volume = Q15(volume);
    s.pos = 0;
    s.step = StepFor(stream->rate());
    s.fade = kFullScale;
    s.fadeStep = 0;
    s.stream = std::move(stream);
    // An empty buffer makes the first MixStream read from the stream before it mixes anything.
    s.buffered = 0;
    s.ended = false;
    ++_active;
}

void VoiceMixer::Stop(int voice) {
    if (Slot* s = Find(voice)) End(*s);
}

// A paused slot keeps its position and stays active: Mix passes over it, and Idle remains false.
void VoiceMixer::Pause(int voice, bool pause) {
    if (Slot* s = Find(voice)) s->paused = pause;
}

void VoiceMixer::SetMasterVolume(float volume) {
    _master = Q15(volume);
}

bool VoiceMixer::Playing(int voice) const {
    const Slot* s = Find(voice);
    return s && !s->paused;
}

bool VoiceMixer::Sounding() const {
    if (_active == 0) return false;
    return std::any_of(_slots.begin(), _slots.end(),
                       [](const Slot& s) { return s.active && !s.paused; });
}

void VoiceMixer::MixClip(Slot& s, int32_t* acc, int frames) {
    const int16_t* samples = s.clip->samples.data();
    const uint64_t len = s.clip->samples.size();
    const int32_t gain = (s.volume * _master) >> 15;
    // After the last sample comes the first again, or silence.
    const int32_t tail = s.loop ? samples[0] : 0;
    for (int done = 0; done < frames;) {
        done += MixSpan(samples, len, tail, s.pos, s.step, gain, s.fade, s.fadeStep, acc + done,
                        frames - done);
        if (s.fadeStep && s.fade == 0) return End(s);
        // The second test catches a block that ends exactly where the samples do, so a finished
        // clip ends now rather than in the next Mix.
        if (done < frames || (s.pos >> 32) >= len) {
            if (!s.loop) return End(s);
            // Subtracting the length instead of going back to 0 keeps the fraction, so the loop
            // stays in step: with 1000 samples, position 1000.25 becomes 0.25.
            s.pos -= len << 32;
        }
    }
}

// Moves the last buffered sample to the front and reads new ones behind it. MixStream calls this
// only once `pos` has reached that sample, so the subtraction cannot go below zero: with 16384
// buffered, 16383.4 becomes 0.4.
bool VoiceMixer::Refill(Slot& s) {
    int keep = 0;
    if (s.buffered > 0) {
        s.buffer[0] = s.buffer[static_cast<size_t>(s.buffered) - 1];
        s.pos -= static_cast<uint64_t>(s.buffered - 1) << 32;
        keep = 1;
    }
    const int room = kStreamBuffer - keep;
    int n = s.stream->Read(s.buffer.data() + keep, room);
    // One rewind and one more read: a stream that still gives nothing returns false here instead
    // of being tried forever.
    if (n <= 0 && s.loop && s.stream->Rewind()) n = s.stream->Read(s.buffer.data() + keep, room);
    s.buffered = keep + std::clamp(n, 0, room);
    return n > 0;
}

void VoiceMixer::MixStream(Slot& s, int32_t* acc, int frames) {
    const int32_t gain = (s.volume * _master) >> 15;
    for (int done = 0; done < frames;) {
        if (s.buffered > 0) {
            // The buffer's last sample leads into the next read, so it waits for it; at the
            // stream's end it leads into silence.
            const int16_t* b = s.buffer.data();
            const auto last = static_cast<uint64_t>(s.buffered - 1);
            const uint64_t len = s.ended ? last + 1 : last;
            done += MixSpan(b, len, s.ended ? 0 : b[last], s.pos, s.step, gain, s.fade, s.fadeStep,
                            acc + done, frames - done);
        }
        if (s.ended && (s.pos >> 32) >= static_cast<uint64_t>(s.buffered)) return End(s);
        if (done == frames) return;
        // The carried sample is still buffered after a failed read; the next pass plays it out
        // into silence, and then the slot ends.
        if (!Refill(s)) s.ended = true;
    }
}

void VoiceMixer::Mix(int16_t* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    bool sounding = false;
    if (_active > 0) {
        if (_acc.size() < static_cast<size_t>(frames)) _acc.resize(static_cast<size_t>(frames));
        std::fill_n(_acc.begin(), frames, 0);
        for (Slot& s : _slots) {
            if (!s.active || s.paused) continue;
            sounding = true;
            if (s.music)
                MixStream(s, _acc.data(), frames);
            else
                MixClip(s, _acc.data(), frames);
        }
    }
    // Also reached when every active voice is paused. The limiter is still told of the silence, so
    // its gain is not held low until the next sound.
    if (!sounding) {
        Clear(out, frames, channels);
        _limiter.Rest(frames);
        return;
    }
    _limiter.Process(_acc.data(), out, frames, channels);
}

}  // namespace platform
