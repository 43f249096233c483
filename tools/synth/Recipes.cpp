/*
 * Builds the sound effects as short mixes of tones and lists them by name together with the two
 * music loops. An effect starts from an empty buffer, adds tones made by a few instrument helpers
 * or by hand, and passes through Finish, which sets its loudness and trims its tail. Tones are
 * summed in place, so the start time of a tone and not the order of the calls decides when it is
 * heard. The list stores functions, so building it renders nothing; the noise seeds are fixed, so
 * a recipe draws on no outside chance.
 */
#include "tools/synth/Recipes.h"

#include <algorithm>
#include <cmath>

namespace synth {
namespace {

using W = Wave;
using F = Filter;

// ---- Instruments: the few voices every recipe is made of ----------------------------------

Tone Blip(float start, float length, float from, float to, float gain, float decay) {
    // The pitch glides from one frequency to the other over the length while the level falls by
    // its own time constant: with length 0.06 and decay 0.03 the level is down to e^-2, about
    // 0.14, when the release begins.
    return {.wave = W::Sine,
            .start = start,
            .length = length,
            .freq = from,
            .freqEnd = to,
            .gain = gain,
            .env = {0.002f, 0, decay, 0, 0.02f}};
}

// A cutoffEnd of 0 keeps the filter still, because Render sweeps only towards a positive end. The
// seed picks the noise sequence: two hisses with one seed carry the same noise, so layers that
// should sound independent need different seeds.
Tone Hiss(float start, float length, F filter, float cutoff, float cutoffEnd, float gain,
          Envelope env, uint32_t seed = 7) {
    return {.wave = W::Noise,
            .start = start,
            .length = length,
            .gain = gain,
            .env = env,
            .filter = filter,
            .cutoff = cutoff,
            .cutoffEnd = cutoffEnd,
            .resonance = 1.2f,
            .seed = seed};
}

// A tiny noise tick that gives a sound its edge.
Tone Click(float start, float cutoff, float gain) {
    // The release tail runs six times 3 ms beyond the 3 ms length, so a click takes up 21 ms of
    // the buffer.
    return Hiss(start, 0.003f, F::BandPass, cutoff, 0, gain, {0.0005f, 0, 0.004f, 0, 0.003f});
}

// A soft electric-piano note: a sine whose brightness (FM index) fades faster than its level.
Tone Keys(float start, float freq, float gain, float decay, float length = 0) {
    // Without a length the note lasts three decays, by which time the level is at e^-3, about
    // 0.05. Passing a length cuts a slow note short: the release then starts from whatever level
    // it has reached.
    return {.wave = W::Sine,
            .start = start,
            .length = length > 0 ? length : decay * 3,
            .freq = freq,
            .gain = gain,
            .env = {0.004f, 0, decay, 0, 0.12f},
            .fmRatio = 1,
            .fmIndex = 1.4f,
            .fmDecay = decay * 0.35f};
}

// A bell: inharmonic FM that rings.
Tone Bell(float start, float freq, float gain, float decay) {
    // The modulator runs at 3.5 times the note, which puts side tones at 2.5 and 4.5 times its
    // frequency, off the whole-number harmonics. Four decays bring the level to about 0.02 before
    // the release.
    return {.wave = W::Sine,
            .start = start,
            .length = decay * 4,
            .freq = freq,
            .gain = gain,
            .env = {0.002f, 0, decay, 0, 0.1f},
            .fmRatio = 3.5f,
            .fmIndex = 2.2f,
            .fmDecay = decay * 0.5f};
}

// A small cartoon voice: a buzzy saw through one formant, with a little vibrato.
Tone Voice(float start, float length, float from, float to, float gain, float formant) {
    // The level settles at 0.6 instead of dying away, so the voice holds for its whole length. The
    // band-pass stays at the formant while the pitch glides beneath it, as a mouth shape would.
    return {.wave = W::Saw,
            .start = start,
            .length = length,
            .freq = from,
            .freqEnd = to,
            .gain = gain,
            .env = {0.02f, 0, 0.3f, 0.6f, 0.05f},
            .vibratoHz = 6,
            .vibratoDepth = 0.02f,
            .filter = F::BandPass,
            .cutoff = formant,
            .resonance = 2.5f};
}

// The decay scales with the length, so a boom of any length has fallen to e^-2.5, about 0.08, when
// its release begins.
Tone Boom(float start, float length, float from, float to, float gain) {
    return {.wave = W::Sine,
            .start = start,
            .length = length,
            .freq = from,
            .freqEnd = to,
            .gain = gain,
            .env = {0.002f, 0, length * 0.4f, 0, 0.08f}};
}

// The name must be one that NoteNumber accepts. A rejected name comes back as -1 and turns into a
// tone of about 7.7 Hz, with no error raised.
float Hz(const char* note) {
    return MidiToHz(static_cast<float>(NoteNumber(note)));
}

void Add(Buffer& b, const Tone& t) {
    Render(b, t);
}

// Every effect ends where it has faded to -60 dB, on a short fade so that it stops without a step.
Buffer Finish(Buffer b, float peak, float reverbMix = 0, float room = 0.6f) {
    // Reverb comes first because it lengthens the buffer and changes its peak; the level is set
    // after it, and the trimming threshold below is measured against that final peak.
    if (reverbMix > 0) Reverb(b, reverbMix, room);
    Normalize(b, peak);
    // Searches backwards for the last sample at or above a thousandth of the peak. An all-silent
    // buffer ends with last at 0, and an empty one passes through unchanged.
    size_t last = b.size();
    while (last > 0 && std::abs(b[last - 1]) < peak * 0.001f) --last;
    // Keeps up to 10 ms after the last audible sample, which gives the fade room to work in the
    // quiet part. If the sound is still audible at the end of the buffer, the fade covers its
    // final 10 ms instead.
    b.resize(std::min(b.size(), last + kRate / 100));
    const size_t fade = std::min<size_t>(b.size(), kRate / 100);
    // Runs from the end backwards: the very last sample is multiplied by 0, the one before it by
    // 1/fade, and so on up to nearly 1.
    for (size_t i = 0; i < fade; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(i) / static_cast<float>(fade);
    return b;
}

// Callers pass this as {kBar, kBar + 4}, which builds the vector from a pair of pointers; a
// partial added here is not heard until that 4 changes too.
const float kBar[] = {1, 2.76f, 5.40f, 8.93f};  // partials of a struck metal bar

// ---- Effects ---------------------------------------------------------------------------------

// The pops of a chain climb a pentatonic scale, so a long chain sounds like a little tune.
Buffer Pop(int step) {
    // The step must be 0 to 7, the range that Recipes loops over. Step 3 adds 7 semitones to note
    // 72, giving note 79 or about 784 Hz, and the main blip then sweeps from 588 to 1176 Hz.
    static constexpr int kSteps[] = {0, 2, 4, 7, 9, 12, 14, 16};
    const float f = MidiToHz(72.f + static_cast<float>(kSteps[step]));
    Buffer b;
    Add(b, Blip(0, 0.06f, f * 0.75f, f * 1.5f, 1, 0.03f));
    Add(b, Blip(0, 0.04f, f * 1.5f, f * 3, 0.15f, 0.015f));
    Add(b, Click(0, 2800, 0.25f));
    return Finish(b, 0.42f);
}

Buffer MetalClank() {
    Buffer b;
    // The two strikes are 4 ms apart and their pitches stand at about 1.39 to 1, no simple ratio,
    // so they clash like two pieces of metal instead of merging into a chord.
    Strike(b, 0, 380, {kBar, kBar + 4}, 0.3f, 0.8f);
    Strike(b, 0.004f, 527, {kBar, kBar + 4}, 0.22f, 0.5f);
    Add(b, Hiss(0, 0.01f, F::HighPass, 2500, 0, 0.5f, {0.0005f, 0, 0.01f, 0, 0.01f}));
    Add(b, Boom(0, 0.08f, 140, 80, 0.6f));
    return Finish(b, 0.48f, 0.15f, 0.4f);
}

Buffer SpikePop() {
    Buffer b;
    Add(b, Hiss(0, 0.05f, F::BandPass, 4500, 2500, 0.8f, {0.001f, 0, 0.03f, 0, 0.02f}, 11));
    // The partials lie at 1400, 2100 and 3220 Hz, a short ring above the burst of noise.
    Strike(b, 0, 1400, {1, 1.5f, 2.3f}, 0.12f, 0.6f);
    Add(b, Blip(0, 0.05f, 900, 1500, 0.4f, 0.025f));
    return Finish(b, 0.42f);
}

Buffer SpikeHit() {
    Buffer b;
    // Higher partials die sooner: the three at 1800, 4320 and 7380 Hz decay in 90, 53 and 38 ms.
    Strike(b, 0, 1800, {1, 2.4f, 4.1f}, 0.09f, 0.8f);
    Add(b, Click(0, 5000, 0.5f));
    return Finish(b, 0.4f);
}

Buffer WallBounce() {
    Buffer b;
    Tone tok{.wave = W::Triangle,
             .length = 0.03f,
             .freq = 700,
             .freqEnd = 480,
             .gain = 1,
             .env = {0.001f, 0, 0.02f, 0, 0.01f},
             .filter = F::LowPass,
             .cutoff = 2500};
    // The cutoff stays at 2500 Hz because no end is given; only the pitch falls.
    Add(b, tok);
    return Finish(b, 0.3f);
}

Buffer BumperSpring() {
    Buffer b;
    Tone boing{.wave = W::Sine,
               .length = 0.45f,
               .freq = 210,
               .freqEnd = 330,
               .gain = 1,
               .env = {0.003f, 0, 0.22f, 0, 0.05f},
               .wobbleHz = 13,
               .wobbleDepth = 0.2f,
               .wobbleDecay = 0.2f};
    Add(b, boing);
    // The tone is already mixed into the buffer, so the same variable can be altered for a second
    // layer: an octave up, at a quarter of the gain, with the wobble unchanged so that both layers
    // bend together.
    boing.wave = W::Triangle;
    boing.freq *= 2;
    boing.freqEnd *= 2;
    boing.gain = 0.25f;
    Add(b, boing);
    Add(b, Click(0, 1800, 0.3f));
    return Finish(b, 0.45f);
}

Buffer Throw() {
    Buffer b;
    // The slow 40 ms attack makes the noise swell instead of strike. The sweep is geometric, so
    // halfway through, the cutoff is near 1140 Hz and not at the arithmetic middle.
    Add(b, Hiss(0, 0.12f, F::BandPass, 500, 2600, 1, {0.04f, 0, 0.06f, 0, 0.04f}, 3));
    Add(b, Blip(0.01f, 0.1f, 280, 560, 0.25f, 0.06f));
    return Finish(b, 0.32f);
}

Buffer Swap() {
    Buffer b;
    Add(b, Blip(0, 0.06f, 620, 930, 0.8f, 0.04f));
    // Mirrors the first blip, falling over the range that it climbed. It starts 10 ms after the
    // first one's length is up, while that one is still releasing.
    Add(b, Blip(0.07f, 0.06f, 930, 620, 0.8f, 0.04f));
    Add(b, Hiss(0, 0.12f, F::BandPass, 1200, 2400, 0.3f, {0.02f, 0, 0.05f, 0, 0.03f}, 5));
    return Finish(b, 0.32f);
}

Buffer ReadyGo() {
    Buffer b;
    Add(b, Bell(0, Hz("g5"), 0.6f, 0.25f));
    Add(b, Bell(0.28f, Hz("g5"), 0.6f, 0.25f));
    // The chord lands at 0.6 s, roughly one more beat after the bells at 0 and 0.28 s.
    for (const char* n : {"c6", "e6", "g6"}) Add(b, Keys(0.6f, Hz(n), 0.5f, 0.5f));
    Add(b, Keys(0.6f, Hz("c4"), 0.5f, 0.6f));
    return Finish(b, 0.5f, 0.2f);
}

Buffer DeathActive() {
    Buffer b;
    // Two voices at 18 cents below and above 110 Hz lie about 2.3 Hz apart, which gives the growl
    // a slow throb.
    Tone growl{.wave = W::Saw,
               .length = 0.6f,
               .freq = 110,
               .freqEnd = 98,
               .gain = 1,
               .env = {0.05f, 0, 0.5f, 0.4f, 0.15f},
               .vibratoHz = 7,
               .vibratoDepth = 0.03f,
               .unison = 2,
               .detuneCents = 18,
               .filter = F::LowPass,
               .cutoff = 700,
               .cutoffEnd = 300};
    Add(b, growl);
    Add(b, Bell(0.05f, Hz("e5"), 0.25f, 0.3f));
    Add(b, Bell(0.3f, Hz("eb5"), 0.25f, 0.4f));
    return Finish(b, 0.45f, 0.2f);
}

// Returns the raw mix without Finish, so that a caller can add layers before the level is set;
// each caller must finish it itself. The length scales the parts: 0.8 s gives a noise decay of
// 0.28 s and a boom of 0.48 s, here falling from twice low to low.
Buffer Explosion(float length, float low, uint32_t seed) {
    Buffer b;
    Add(b, Hiss(0, length, F::LowPass, 2400, 120, 1, {0.002f, 0, length * 0.35f, 0, 0.1f}, seed));
    Add(b, Boom(0, length * 0.6f, low * 2, low, 0.9f));
    return b;
}

Buffer DeathHit() {
    return Finish(Explosion(0.8f, 40, 21), 0.58f, 0.2f, 0.8f);
}

Buffer Cannon() {
    Buffer b = Explosion(0.45f, 55, 23);
    // The click has to go in before Finish, so that it shares the reverb and counts towards the
    // peak.
    Add(b, Click(0, 1200, 0.6f));
    return Finish(b, 0.52f, 0.15f, 0.5f);
}

Buffer BadBoonHit() {
    Buffer b;
    Tone bonk{.wave = W::Square,
              .length = 0.12f,
              .freq = 320,
              .freqEnd = 170,
              .gain = 0.7f,
              .env = {0.002f, 0, 0.08f, 0, 0.03f},
              .filter = F::LowPass,
              .cutoff = 1500};
    Add(b, bonk);
    // Three chirps at 0.16, 0.22 and 0.28 s follow the bonk, whose own length is over at 0.12 s.
    for (int i = 0; i < 3; ++i)
        Add(b, Blip(0.16f + 0.06f * static_cast<float>(i), 0.04f, 1100, 1500, 0.35f, 0.02f));
    return Finish(b, 0.42f);
}

Buffer BadBoonLaugh() {
    Buffer b;
    for (int i = 0; i < 4; ++i) {
        const float start = 0.17f * static_cast<float>(i);
        // Each syllable starts 40 Hz lower, at 620, 580, 540 and 500 Hz, and drops by 15 percent
        // within itself: the first ends at 527 Hz.
        const float pitch = 620 - 40 * static_cast<float>(i);
        Add(b, Voice(start, 0.1f, pitch, pitch * 0.85f, 0.9f, 1300));
    }
    return Finish(b, 0.42f, 0.1f);
}

// A cheerful jingle: a rising arpeggio into a bright held chord with sparkles on top.
Buffer Win() {
    Buffer b;
    const char* arp[] = {"c5", "e5", "g5", "c6"};
    for (int i = 0; i < 4; ++i) Add(b, Keys(0.12f * static_cast<float>(i), Hz(arp[i]), 0.6f, 0.3f));
    // The length of 1.2 s replaces the 2.4 s that Keys would take from a decay of 0.8, so the
    // chord is released while still at about 0.22 of its level.
    for (const char* n : {"g5", "c6", "e6"}) Add(b, Keys(0.55f, Hz(n), 0.5f, 0.8f, 1.2f));
    Add(b, Keys(0.55f, Hz("c3"), 0.6f, 0.8f, 1.2f));
    Add(b, Keys(0.55f, Hz("g3"), 0.4f, 0.8f, 1.2f));
    const char* sparkle[] = {"c7", "g6", "e7", "c7", "g7"};
    for (int i = 0; i < 5; ++i)
        Add(b, Bell(0.6f + 0.1f * static_cast<float>(i), Hz(sparkle[i]), 0.15f, 0.2f));
    return Finish(b, 0.58f, 0.25f, 1.0f);
}

// A gentle fall: a soft descending line over a calm minor chord, the last note drooping.
Buffer Fail() {
    Buffer b;
    const char* line[] = {"e5", "d5", "c5"};
    for (int i = 0; i < 3; ++i)
        Add(b, Keys(0.3f * static_cast<float>(i), Hz(line[i]), 0.5f, 0.35f));
    Tone last = Keys(0.9f, Hz("a4"), 0.55f, 0.7f, 0.9f);
    // Keys sets no end pitch, so its notes stay level; this one sinks from 440 to about 414 Hz,
    // slightly more than a semitone.
    last.freqEnd = Hz("a4") * 0.94f;
    Add(b, last);
    for (const char* n : {"a3", "c4", "e4"}) {
        Tone pad{.wave = W::Triangle,
                 .start = 0.1f,
                 .length = 1.3f,
                 .freq = Hz(n),
                 .gain = 0.25f,
                 .env = {0.3f, 0, 1, 0.7f, 0.4f},
                 .filter = F::LowPass,
                 .cutoff = 900};
        Add(b, pad);
    }
    return Finish(b, 0.48f, 0.25f, 1.0f);
}

Buffer TallyStar() {
    Buffer b;
    Add(b, Bell(0, Hz("e6"), 0.7f, 0.35f));
    Add(b, Bell(0.06f, Hz("b6"), 0.35f, 0.3f));
    // Equal start and end frequencies make the glide factor 1, so this blip holds its pitch, an
    // octave above the first bell.
    Add(b, Blip(0, 0.05f, Hz("e7"), Hz("e7"), 0.15f, 0.1f));
    return Finish(b, 0.48f, 0.2f);
}

Buffer PopupAppear() {
    Buffer b;
    Add(b, Blip(0, 0.12f, 380, 760, 0.8f, 0.08f));
    // Enters 20 ms late and climbs a fifth from 760 Hz, the pitch that the first blip is heading
    // for.
    Tone soft{.wave = W::Triangle,
              .start = 0.02f,
              .length = 0.1f,
              .freq = 760,
              .freqEnd = 1140,
              .gain = 0.2f,
              .env = {0.01f, 0, 0.06f, 0, 0.03f}};
    Add(b, soft);
    return Finish(b, 0.32f);
}

Buffer TapButton() {
    Buffer b;
    // At 12 ms this is the shortest blip here; the click on top supplies its hardness.
    Add(b, Blip(0, 0.012f, 1300, 1200, 0.7f, 0.01f));
    Add(b, Click(0, 4000, 0.4f));
    return Finish(b, 0.3f);
}

Buffer ReleaseButton() {
    Buffer b;
    Add(b, Blip(0, 0.03f, 820, 600, 0.8f, 0.02f));
    return Finish(b, 0.3f);
}

Buffer LanternTap() {
    Buffer b;
    Tone glow = Bell(0, Hz("a4"), 0.7f, 0.5f);
    // A 30 ms attack in place of the bell's 2 ms takes away the strike, and the lower index dulls
    // its metallic edge.
    glow.env.attack = 0.03f;
    glow.fmIndex = 1.2f;
    Add(b, glow);
    Add(b, Bell(0.08f, Hz("e6"), 0.15f, 0.3f));
    return Finish(b, 0.42f, 0.25f);
}

Buffer LanternFill() {
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        // The blips start at 520, 610 and 700 Hz and each climbs to 1.7 times its start, so they
        // overlap in pitch while rising as a group.
        const float f = 520 + 90 * static_cast<float>(i);
        Add(b, Blip(0.05f * static_cast<float>(i), 0.04f, f, f * 1.7f, 0.6f, 0.025f));
    }
    return Finish(b, 0.32f);
}

Buffer LanternFull() {
    Buffer b;
    const char* up[] = {"a5", "c#6", "e6", "a6"};
    for (int i = 0; i < 4; ++i) Add(b, Bell(0.07f * static_cast<float>(i), Hz(up[i]), 0.4f, 0.4f));
    return Finish(b, 0.42f, 0.25f);
}

Buffer MamaHappy() {
    Buffer b;
    Add(b, Voice(0, 0.14f, 520, 640, 0.8f, 1100));
    // Picks up at 640 Hz, where the first syllable ended, and goes on rising with a brighter
    // formant.
    Add(b, Voice(0.18f, 0.28f, 640, 860, 0.9f, 1300));
    return Finish(b, 0.42f, 0.1f);
}

Buffer MamaSad() {
    Buffer b;
    Add(b, Voice(0, 0.55f, 520, 360, 0.9f, 900));
    return Finish(b, 0.38f, 0.15f);
}

Buffer Cry() {
    Buffer b;
    Tone waah = Voice(0, 0.6f, 720, 560, 0.9f, 1600);
    // Replaces the 2 percent vibrato of Voice, so that the wail shakes more than the speaking
    // voices.
    waah.vibratoDepth = 0.05f;
    Add(b, waah);
    Add(b, Voice(0.7f, 0.4f, 640, 520, 0.7f, 1500));
    return Finish(b, 0.38f, 0.15f);
}

Buffer KidFree() {
    Buffer b;
    Add(b, Blip(0, 0.07f, 900, 1600, 0.6f, 0.05f));
    Add(b, Blip(0.1f, 0.09f, 1000, 1900, 0.6f, 0.06f));
    Add(b, Bell(0.2f, Hz("g6"), 0.3f, 0.3f));
    return Finish(b, 0.42f, 0.2f);
}

Buffer Vine() {
    Buffer b;
    for (int i = 0; i < 3; ++i) {
        const float start = 0.09f * static_cast<float>(i);
        // The sweeps open from 900, 1300 and 1700 Hz towards the same 2400 Hz. Seeds 31 to 33 give
        // each rustle its own noise, so they do not sound like one sample repeated.
        Add(b, Hiss(start, 0.07f, F::BandPass, 900 + 400 * static_cast<float>(i), 2400, 0.8f,
                    {0.01f, 0, 0.04f, 0, 0.03f}, 31 + static_cast<uint32_t>(i)));
    }
    Add(b, Blip(0, 0.3f, 200, 400, 0.25f, 0.15f));
    return Finish(b, 0.4f);
}

Buffer Fire() {
    Buffer b;
    Add(b, Hiss(0, 0.35f, F::LowPass, 700, 3200, 1, {0.04f, 0, 0.2f, 0, 0.1f}, 41));
    // The uneven gaps keep the ticks from forming a rhythm. The last one falls just after the 0.35
    // s length of the hiss, within its release.
    const float crackles[] = {0.05f, 0.11f, 0.14f, 0.22f, 0.3f, 0.36f};
    for (float at : crackles) Add(b, Click(at, 3000, 0.7f));
    return Finish(b, 0.48f);
}

Buffer Sun() {
    Buffer b;
    Add(b, Blip(0, 0.35f, 600, 1800, 0.5f, 0.2f));
    // The factors 1, 1.5 and 2 give the root, its fifth and its octave: about 1175, 1762 and 2349
    // Hz.
    for (int i = 0; i < 3; ++i)
        Add(b, Bell(0.1f + 0.08f * static_cast<float>(i), Hz("d6") * (1 + 0.5f * i), 0.25f, 0.3f));
    return Finish(b, 0.42f, 0.2f);
}

Buffer Water() {
    Buffer b;
    Add(b, Hiss(0, 0.3f, F::BandPass, 2200, 600, 1, {0.005f, 0, 0.12f, 0, 0.08f}, 51));
    for (int i = 0; i < 4; ++i) {
        // The odd steps jump up by 150 Hz, so the drops go 400, 610, 520 and 730 Hz: they zigzag
        // while climbing.
        const float f = 400 + 150 * static_cast<float>(i % 2) + 60 * static_cast<float>(i);
        Add(b, Blip(0.06f + 0.06f * static_cast<float>(i), 0.03f, f, f * 2, 0.4f, 0.02f));
    }
    return Finish(b, 0.45f);
}

Buffer Dragon(bool sweep) {
    Buffer b;
    // The .f on the pitch and cutoff choices is needed: inside braces an int chosen at run time
    // may not narrow to float, while a constant such as 500 may. With sweep, the tone rises and
    // its filter opens further; without it, the tone is longer and sinks.
    Tone roar{.wave = W::Saw,
              .length = sweep ? 0.45f : 0.7f,
              .freq = sweep ? 140.f : 90.f,
              .freqEnd = sweep ? 220.f : 70.f,
              .gain = 0.8f,
              .env = {0.05f, 0, 0.4f, 0.5f, 0.15f},
              .vibratoHz = 9,
              .vibratoDepth = 0.04f,
              .unison = 3,
              .detuneCents = 25,
              .filter = F::LowPass,
              .cutoff = 500,
              .cutoffEnd = sweep ? 1600.f : 800.f};
    Add(b, roar);
    // Taking the length from the roar, with the same release, makes breath and voice end together.
    Add(b, Hiss(0, roar.length, F::BandPass, sweep ? 500.f : 300.f, sweep ? 3500.f : 1200.f, 0.6f,
                {0.05f, 0, 0.3f, 0.3f, 0.15f}, sweep ? 61u : 62u));
    return Finish(b, 0.5f, 0.15f);
}

Buffer Combo(int level) {
    Buffer b;
    // The level must be 0 to 3. Each row is a major triad, and each higher level moves it up.
    const char* chords[][3] = {
        {"c5", "e5", "g5"}, {"d5", "f#5", "a5"}, {"e5", "g#5", "b5"}, {"g5", "b5", "d6"}};
    for (int i = 0; i < 3; ++i)
        Add(b, Bell(0.05f * static_cast<float>(i), Hz(chords[level][i]), 0.4f, 0.35f));
    return Finish(b, 0.42f, 0.2f);
}

Buffer FireworkBurst() {
    Buffer b;
    Add(b, Hiss(0, 0.05f, F::HighPass, 1500, 0, 0.8f, {0.001f, 0, 0.04f, 0, 0.03f}, 71));
    const char* sparkle[] = {"a6", "e7", "c#7"};
    for (int i = 0; i < 3; ++i)
        Add(b, Bell(0.03f + 0.05f * static_cast<float>(i), Hz(sparkle[i]), 0.25f, 0.18f));
    return Finish(b, 0.42f, 0.2f);
}

Buffer FireworkShoot() {
    Buffer b;
    // A decay as long as the blip leaves the whistle at about 0.37 of its level at the end, so the
    // rising pitch stays audible.
    Tone whistle = Blip(0, 0.3f, 800, 2000, 0.5f, 0.3f);
    whistle.vibratoHz = 20;
    whistle.vibratoDepth = 0.01f;
    Add(b, whistle);
    Add(b, Hiss(0, 0.25f, F::BandPass, 1500, 4000, 0.3f, {0.02f, 0, 0.2f, 0, 0.05f}, 73));
    return Finish(b, 0.32f);
}

Buffer Land() {
    Buffer b;
    Add(b, Boom(0, 0.06f, 260, 160, 0.9f));
    Add(b, Click(0, 1500, 0.3f));
    return Finish(b, 0.32f);
}

Buffer MorphChange() {
    Buffer b;
    Tone wob = Blip(0, 0.25f, 500, 750, 0.8f, 0.15f);
    wob.wobbleHz = 18;
    wob.wobbleDepth = 0.08f;
    wob.wobbleDecay = 0.3f;
    Add(b, wob);
    return Finish(b, 0.35f);
}

Buffer Coin() {
    Buffer b;
    Tone first{.wave = W::Square,
               .length = 0.07f,
               .freq = Hz("b5"),
               .gain = 0.5f,
               .env = {0.002f, 0, 0.2f, 0.6f, 0.02f},
               .filter = F::LowPass,
               .cutoff = 3000};
    Add(b, first);
    // The copy keeps the wave, gain and filter. It starts as the first note's length ends, and its
    // envelope has no sustain, so the higher note rings out instead of holding.
    Tone second = first;
    second.start = 0.07f;
    second.length = 0.2f;
    second.freq = Hz("e6");
    second.env = {0.002f, 0, 0.12f, 0, 0.05f};
    Add(b, second);
    return Finish(b, 0.35f);
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference stays
// valid and callers share one copy.
const std::vector<SoundRecipe>& Recipes() {
    static const std::vector<SoundRecipe> recipes = [] {
        std::vector<SoundRecipe> r;
        // The step is captured by value, because the lambda runs long after the loop variable is
        // gone. Step 0 is plain "pop" and step 1 is "pop_2", up to "pop_8".
        for (int step = 0; step < 8; ++step)
            r.push_back({step == 0 ? "pop" : "pop_" + std::to_string(step + 1), false,
                         [step] { return Pop(step); }});
        // Takes functions without parameters; Pop, Dragon and Combo need an argument, so they are
        // wrapped in lambdas.
        auto add = [&r](const char* name, Buffer (*render)()) {
            r.push_back({name, false, render});
        };
        add("metal_clank", MetalClank);
        add("spike_pop", SpikePop);
        add("spike_hit", SpikeHit);
        add("wall_bounce", WallBounce);
        add("bumper_spring", BumperSpring);
        add("throw", Throw);
        add("swap", Swap);
        add("ready_go", ReadyGo);
        add("death_active", DeathActive);
        add("death_hit", DeathHit);
        add("cannon", Cannon);
        add("badboon_hit", BadBoonHit);
        add("badboon_laugh", BadBoonLaugh);
        add("win", Win);
        add("fail", Fail);
        add("tally_star", TallyStar);
        add("popup_appear", PopupAppear);
        add("button_tap", TapButton);
        add("button_release", ReleaseButton);
        add("lantern_tap", LanternTap);
        add("lantern_fill", LanternFill);
        add("lantern_full", LanternFull);
        add("mama_happy", MamaHappy);
        add("mama_sad", MamaSad);
        add("kid_cry", Cry);
        add("kid_free", KidFree);
        add("power_vine", Vine);
        add("power_fire", Fire);
        add("power_sun", Sun);
        add("power_water", Water);
        r.push_back({"dragon_roar", false, [] { return Dragon(false); }});
        r.push_back({"dragon_sweep", false, [] { return Dragon(true); }});
        for (int level = 0; level < 4; ++level)
            r.push_back(
                {"combo_" + std::to_string(level + 1), false, [level] { return Combo(level); }});
        add("firework_burst", FireworkBurst);
        add("firework_shoot", FireworkShoot);
        add("bubble_land", Land);
        add("morph_change", MorphChange);
        add("coin", Coin);
        r.push_back({"menu_music", true, MenuMusic});
        r.push_back({"game_music", true, GameMusic});
        return r;
    }();
    return recipes;
}

}  // namespace synth
