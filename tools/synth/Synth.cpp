/*
 * Turns tone descriptions into samples and offers the finishing steps for a mix. Render computes
 * the whole envelope first, then runs each voice through pitch movement, oscillator and filter,
 * and adds the product to the buffer, which grows when needed. Strike is built from several Render
 * calls. Reverb and Normalize rework a buffer in place, while the remaining functions translate
 * note names, pitches and sample formats. Phases are counted in cycles from 0 to 1, not in
 * radians.
 */
#include "tools/synth/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

// The correction of a band-limited step at phase t (0..1) for a phase step dt: keeps saws and
// squares from folding their harmonics back into audible whistles.
float PolyBlep(float t, float dt) {
    // The correction reaches one phase step to either side of the jump and is 0 beyond. It is -1
    // just after the jump and +1 just before it, which pulls both sides to the middle.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}

// The state must not be 0: shifts and xors of zero stay zero, and the noise would freeze at -1.
// The results lie between -1 and 1.
struct Noise {
    uint32_t state;
    float Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.f - 1.f;
    }
};

// A state-variable filter (trapezoidal form): stable under fast cutoff sweeps.
struct Svf {
    float ic1 = 0, ic2 = 0;
    // The -1 matches no real cutoff, so the first call computes the coefficients. They also hold
    // q, so a change of q alone takes effect only when the cutoff next moves.
    float lastCutoff = -1, k = 1, a1 = 0, a2 = 0, a3 = 0;
    float Process(float v0, Filter mode, float cutoff, float q) {
        if (cutoff != lastCutoff) {  // the tangent is dear: only when the cutoff moves
            lastCutoff = cutoff;
            // The tangent shoots up towards half the sample rate, so the cutoff is held at 0.45 of
            // the rate; the floor on q below bounds k at 20.
            const float fc = std::clamp(cutoff, 20.f, kRate * 0.45f);
            const float g = std::tan(std::numbers::pi_v<float> * fc / kRate);
            k = 1 / std::max(q, 0.05f);
            a1 = 1 / (1 + g * (g + k));
            a2 = g * a1;
            a3 = g * a2;
        }
        const float v3 = v0 - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2 * v1 - ic1;
        ic2 = 2 * v2 - ic2;
        switch (mode) {
            case Filter::LowPass:
                return v2;
            case Filter::HighPass:
                return v0 - k * v1 - v2;
            case Filter::BandPass:
                return v1;
            case Filter::None:
                break;
        }
        return v0;
    }
};

// The envelope, sample by sample: each segment a constant step or factor, so a long pad costs
// no exponential per sample.
std::vector<float> Levels(const Envelope& e, float length, int count) {
    std::vector<float> out(static_cast<size_t>(count));
    const int attack = std::max(1, static_cast<int>(e.attack * kRate));
    const int hold = static_cast<int>(e.hold * kRate);
    const int end = static_cast<int>(length * kRate);
    const float fall = std::exp(-1.f / (e.decay * kRate));
    const float release = std::exp(-1.f / (e.release * kRate));
    // The linear ramp over this span multiplies the release, so the tail ends close to zero and
    // leaves no step.
    const int span = std::max(1, count - end);
    float x = 1, level = 0, atEnd = 0;
    for (int i = 0; i < count; ++i) {
        if (i < attack) {
            level = static_cast<float>(i) / static_cast<float>(attack);
        } else if (i < attack + hold) {
            level = 1;
        } else {
            level = e.sustain + (1 - e.sustain) * x;
            x *= fall;
        }
        if (i < end) {
            out[static_cast<size_t>(i)] = atEnd = level;
        } else {
            // The release starts from the level reached at the end of the length, even in
            // mid-attack: a 10 ms tone with a 40 ms attack fades from about 0.25.
            atEnd *= release;
            out[static_cast<size_t>(i)] =
                atEnd * (1 - static_cast<float>(i - end) / static_cast<float>(span));
        }
    }
    return out;
}

float Oscillator(Wave wave, float phase, float dt, Noise& noise) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Triangle:
            return 1 - 4 * std::abs(phase - 0.5f);
        case Wave::Saw:
            return 2 * phase - 1 - PolyBlep(phase, dt);
        case Wave::Square: {
            float v = phase < 0.5f ? 1.f : -1.f;
            // A square jumps twice a cycle, up at 0 and down at 0.5; shifting the phase by half a
            // cycle lets the same correction serve the second jump.
            v += PolyBlep(phase, dt);
            v -= PolyBlep(std::fmod(phase + 0.5f, 1.f), dt);
            return v;
        }
        case Wave::Noise:
            return noise.Next();
    }
    return 0;
}

float Wrap(float phase) {
    return phase - std::floor(phase);
}

}  // namespace

void Render(Buffer& out, const Tone& tone) {
    const int first = static_cast<int>(std::lround(tone.start * kRate));
    // Six release constants let the tail fall to e^-6, about 0.0025, of its level.
    const int count = static_cast<int>((tone.length + 6 * tone.env.release) * kRate);
    if (first < 0 || count <= 0) return;
    if (out.size() < static_cast<size_t>(first + count)) out.resize(first + count, 0.f);
    const std::vector<float> levels = Levels(tone.env, tone.length, count);
    const float fmFall = tone.fmIndex > 0 ? std::exp(-1.f / (tone.fmDecay * kRate)) : 0;

    const int voices = std::max(1, tone.unison);
    // Detuned voices add in power rather than in amplitude, so three voices get 0.58 of the gain
    // each.
    const float voiceGain = tone.gain / std::sqrt(static_cast<float>(voices));
    for (int v = 0; v < voices; ++v) {
        // Three voices get -1, 0 and +1 times the detune; a lone voice is handled apart, since the
        // formula would divide by zero.
        const float spread = voices == 1 ? 0 : (2.f * v / (voices - 1) - 1);
        const float detune = std::pow(2.f, spread * tone.detuneCents / 1200.f);
        // Staggered starting phases of 0, 0.37 and 0.74 keep the voices from peaking together at
        // the onset.
        float phase = voices == 1 ? 0 : Wrap(0.37f * v);
        float modPhase = 0, index = tone.fmIndex;
        Noise noise{tone.seed * 2654435761u + static_cast<uint32_t>(v) + 1};
        Svf svf;
        for (int i = 0; i < count; ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Stays at 1 through the release, so pitch and cutoff hold their end values there.
            const float along = tone.length > 0 ? std::min(t / tone.length, 1.f) : 1.f;
            float f = tone.freq * detune;
            // A power makes equal times cover equal musical intervals: halfway from 210 to 330 Hz
            // is about 263 Hz.
            if (tone.freqEnd > 0) f *= std::pow(tone.freqEnd / tone.freq, along);
            if (tone.wobbleDepth > 0)
                f *= 1 + tone.wobbleDepth * std::sin(kTwoPi * tone.wobbleHz * t) *
                             std::exp(-t / tone.wobbleDecay);
            if (tone.vibratoDepth > 0)
                f *= 1 + tone.vibratoDepth * std::sin(kTwoPi * tone.vibratoHz * t);
            const float dt = f / kRate;
            float p = phase;
            if (tone.fmIndex > 0) {
                // Only the copy p is shifted, so the carrier's own phase keeps its pace. Wrap also
                // brings negative sums back into range.
                p = Wrap(p + index * std::sin(kTwoPi * modPhase) / kTwoPi);
                modPhase = Wrap(modPhase + dt * tone.fmRatio);
                index *= fmFall;
            }
            float s = Oscillator(tone.wave, p, dt, noise);
            if (tone.filter != Filter::None) {
                float cutoff = tone.cutoff;
                if (tone.cutoffEnd > 0) cutoff *= std::pow(tone.cutoffEnd / tone.cutoff, along);
                s = svf.Process(s, tone.filter, cutoff, tone.resonance);
            }
            out[static_cast<size_t>(first + i)] += s * voiceGain * levels[static_cast<size_t>(i)];
            phase = Wrap(phase + dt);
        }
    }
}

void Strike(Buffer& out, float start, float freq, const std::vector<float>& ratios, float decay,
            float gain) {
    for (size_t i = 0; i < ratios.size(); ++i) {
        Tone partial;
        partial.start = start;
        partial.freq = freq * ratios[i];
        // With a decay of 0.3 and a gain of 0.8, the second partial gets about 0.18 and 0.5, the
        // third 0.125 and 0.36.
        partial.env = {0.001f, 0, decay / (1 + 0.7f * static_cast<float>(i)), 0, 0.02f};
        partial.length = partial.env.decay * 5;
        partial.gain = gain / (1 + 0.6f * static_cast<float>(i));
        Render(out, partial);
    }
}

void Reverb(Buffer& buffer, float mix, float roomSeconds) {
    const size_t dryLength = buffer.size();
    buffer.resize(dryLength + static_cast<size_t>(roomSeconds * kRate), 0.f);
    const int combDelays[] = {557, 593, 641, 677};  // about 25-31 ms, mutually prime
    const int allpassDelays[] = {113, 37};
    std::vector<std::vector<float>> combs, allpasses;
    // The sizes 4 here and 4 and 2 below must match the numbers of delays listed above.
    std::vector<float> feedback, damp(4, 0.f);
    for (int d : combDelays) {
        combs.emplace_back(static_cast<size_t>(d), 0.f);
        // Sized so that the echoes lose 60 dB in roomSeconds: a 30 ms delay in a 0.6 s room passes
        // 20 times, at about 0.71 each.
        feedback.push_back(std::pow(10.f, -3.f * d / (roomSeconds * kRate)));
    }
    for (int d : allpassDelays) allpasses.emplace_back(static_cast<size_t>(d), 0.f);
    std::vector<size_t> combAt(4, 0), allpassAt(2, 0);
    for (size_t n = 0; n < buffer.size(); ++n) {
        // Read before this slot is overwritten, which is what lets the reverb work in place; past
        // the dry sound the input is silence.
        const float in = n < dryLength ? buffer[n] : 0.f;
        float wet = 0;
        for (size_t c = 0; c < combs.size(); ++c) {
            float& cell = combs[c][combAt[c]];
            const float delayed = cell;
            damp[c] = delayed * 0.6f + damp[c] * 0.4f;  // darker as it rings
            cell = in + damp[c] * feedback[c];
            combAt[c] = (combAt[c] + 1) % combs[c].size();
            wet += delayed;
        }
        wet *= 0.25f;
        for (size_t a = 0; a < allpasses.size(); ++a) {
            float& cell = allpasses[a][allpassAt[a]];
            const float delayed = cell;
            cell = wet + delayed * 0.5f;
            wet = delayed - wet * 0.5f;
            allpassAt[a] = (allpassAt[a] + 1) % allpasses[a].size();
        }
        buffer[n] = in + mix * wet;
    }
}

void Normalize(Buffer& buffer, float peak) {
    float top = 0;
    for (float s : buffer) top = std::max(top, std::abs(s));
    // A silent or empty buffer has no peak to scale by, so it is left as it is.
    if (top <= 0) return;
    const float scale = peak / top;
    for (float& s : buffer) s *= scale;
}

float MidiToHz(float midi) {
    return 440.f * std::pow(2.f, (midi - 69.f) / 12.f);
}

int NoteNumber(const std::string& name) {
    static constexpr int kSteps[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    // A malformed name gives -1. "c4" is 60, "eb5" is 75 and "c#6" is 85.
    if (name.size() < 2 || name[0] < 'a' || name[0] > 'g') return -1;
    int note = kSteps[name[0] - 'a'];
    size_t at = 1;
    if (name[at] == '#')
        ++note, ++at;
    else if (name[at] == 'b' && at + 1 < name.size())
        --note, ++at;
    // Exactly one octave digit must remain, so "c", "c#" and "c10" are all rejected.
    if (at + 1 != name.size() || name[at] < '0' || name[at] > '8') return -1;
    return note + 12 * (name[at] - '0' + 1);
}

// Clamping comes before the scaling, so a sample beyond full level flattens instead of wrapping
// round; -1 becomes -32767.
std::vector<int16_t> ToPcm16(const Buffer& buffer) {
    std::vector<int16_t> pcm(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(buffer[i], -1.f, 1.f) * 32767.f));
    return pcm;
}

uint64_t PcmHash(const std::vector<int16_t>& pcm) {
    uint64_t h = 1469598103934665603ull;
    for (int16_t s : pcm) {
        // The unsigned copy and the low byte first make the result independent of the machine's
        // byte order.
        const auto u = static_cast<uint16_t>(s);
        for (int b = 0; b < 2; ++b) {
            h ^= (u >> (8 * b)) & 0xffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

}  // namespace synth
