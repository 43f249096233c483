// Our small synthesiser: oscillators, noise, envelopes and filters that render the game's sound
// recipes and music note lists into mono sample buffers. Everything is deterministic (the noise
// has its own seed), so a recipe always renders to the same samples and the files under
// assets/sounds/ can be checked against it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace synth {

inline constexpr int kRate = 22050;
using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Saw, Square, Noise };
enum class Filter { None, LowPass, HighPass, BandPass };

// Linear attack, a hold, then an exponential fall (time constant `decay`) towards `sustain`;
// after the tone's length a release of the same kind towards silence.
struct Envelope {
    float attack = 0.004f;
    float hold = 0;
    float decay = 0.2f;
    float sustain = 0;
    float release = 0.05f;
};

// One layer of a sound: an oscillator with its pitch path, envelope, optional FM and filter.
struct Tone {
    Wave wave = Wave::Sine;
    float start = 0;   // seconds into the sound
    float length = 0;  // seconds before the release
    float freq = 440;
    float freqEnd = 0;  // pitch glides exponentially to this over the length (0: no glide)
    float gain = 1;
    Envelope env;
    // Frequency modulation by a sine at freq × fmRatio; the index falls with fmDecay.
    float fmRatio = 0, fmIndex = 0, fmDecay = 1;
    // A decaying pitch wobble (springs) and a steady vibrato, both as ratios of the pitch.
    float wobbleHz = 0, wobbleDepth = 0, wobbleDecay = 0.1f;
    float vibratoHz = 0, vibratoDepth = 0;
    // Detuned copies (cents apart) for warm pads.
    int unison = 1;
    float detuneCents = 0;
    Filter filter = Filter::None;
    float cutoff = 1000, cutoffEnd = 0, resonance = 0.7f;
    uint32_t seed = 1;  // noise
};

// Adds the tone into the buffer, growing it as needed.
void Render(Buffer& out, const Tone& tone);

// Partials of a struck bar or bell at the given frequency ratios, each falling faster the higher
// it is: metal, chimes and sparkles.
void Strike(Buffer& out, float start, float freq, const std::vector<float>& ratios, float decay,
            float gain);

// A small mono room (parallel combs into allpasses) mixed under the dry sound.
void Reverb(Buffer& buffer, float mix, float roomSeconds);

// Scales the buffer so that its largest sample is `peak`; fades the last few milliseconds out.
void Normalize(Buffer& buffer, float peak);

float MidiToHz(float midi);
// "c4", "f#3", "bb5" to a MIDI note number; -1 for a rest ("r") or text that is not a note.
int NoteNumber(const std::string& name);

// 16-bit samples, as written to disk; and the FNV-1a hash that names one rendering of them.
std::vector<int16_t> ToPcm16(const Buffer& buffer);
uint64_t PcmHash(const std::vector<int16_t>& pcm);

}  // namespace synth
