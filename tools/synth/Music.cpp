// The two music loops: warm and calm, for a lantern-lit evening. Each is a list of chords (one a
// bar) and melody lines in note-list form; the arrangement (pad, bass, broken chords, melody)
// plays them. A loop is rendered once with its tails folded back onto its start, so the last
// bar rings into the first without a seam.
#include <cmath>
#include <sstream>

#include "tools/synth/Recipes.h"

namespace synth {

float ParseNotes(const std::string& line, float beat, std::vector<Note>& out) {
    std::istringstream in(line);
    std::string token;
    while (in >> token) {
        const auto slash = token.find('/');
        const float beats = slash == std::string::npos ? 1.f : std::stof(token.substr(slash + 1));
        std::istringstream notes(token.substr(0, slash));
        std::string name;
        while (std::getline(notes, name, '+'))
            if (const int midi = NoteNumber(name); midi >= 0) out.push_back({beat, beats, midi});
        beat += beats;
    }
    return beat;
}

namespace {

struct Song {
    float bpm;
    std::vector<std::string> chords;  // one a bar: pad voicing, root first an octave low
    std::vector<std::string> melody;  // lines of 8 bars
    int beatsPerBar = 4;
    float seconds(float beats) const { return beats * 60.f / bpm; }
};

Tone PadNote(float start, float length, float freq, float gain) {
    return {.wave = Wave::Saw,
            .start = start,
            .length = length,
            .freq = freq,
            .gain = gain,
            .env = {0.9f, 0, 2, 0.8f, 0.7f},
            .unison = 3,
            .detuneCents = 9,
            .filter = Filter::LowPass,
            .cutoff = 900,
            .resonance = 0.6f};
}

Tone KeysNote(float start, float length, float freq, float gain) {
    return {.wave = Wave::Sine,
            .start = start,
            .length = length,
            .freq = freq,
            .gain = gain,
            .env = {0.005f, 0, 0.9f, 0.15f, 0.35f},
            .fmRatio = 1,
            .fmIndex = 1.1f,
            .fmDecay = 0.3f};
}

Tone BassNote(float start, float length, float freq, float gain) {
    return {.wave = Wave::Triangle,
            .start = start,
            .length = length,
            .freq = freq,
            .gain = gain,
            .env = {0.01f, 0, 1.2f, 0.4f, 0.2f},
            .filter = Filter::LowPass,
            .cutoff = 400};
}

// A soft flute-like lead: a triangle with a gentle vibrato that arrives after the attack.
Tone LeadNote(float start, float length, float freq, float gain) {
    return {.wave = Wave::Triangle,
            .start = start,
            .length = length * 0.92f,
            .freq = freq,
            .gain = gain,
            .env = {0.05f, 0, 0.8f, 0.6f, 0.25f},
            .vibratoHz = 5,
            .vibratoDepth = 0.004f,
            .filter = Filter::LowPass,
            .cutoff = 2200};
}

Tone BellNote(float start, float freq, float gain) {
    return {.wave = Wave::Sine,
            .start = start,
            .length = 2.4f,
            .freq = freq,
            .gain = gain,
            .env = {0.003f, 0, 0.8f, 0, 0.3f},
            .fmRatio = 3.5f,
            .fmIndex = 1.6f,
            .fmDecay = 0.4f};
}

float Hz(int midi) {
    return MidiToHz(static_cast<float>(midi));
}

// Folds everything after `length` samples back onto the start: the loop's own tails.
Buffer FoldLoop(Buffer b, size_t length) {
    for (size_t i = length; i < b.size(); ++i) b[i % length] += b[i];
    b.resize(length);
    return b;
}

struct Arrangement {
    bool shaker = false;  // soft eighths of noise (the game loop moves a little more)
    bool offbeatKeys = false;
    float melodyBell = 0;  // bell doubling of the melody in the third phrase
};

Buffer Play(const Song& song, const Arrangement& arr) {
    Buffer b;
    const float bar = static_cast<float>(song.beatsPerBar);
    const float barSeconds = song.seconds(bar);
    for (size_t i = 0; i < song.chords.size(); ++i) {
        std::vector<Note> chord;
        ParseNotes(song.chords[i] + "/" + std::to_string(song.beatsPerBar), 0, chord);
        const float at = barSeconds * static_cast<float>(i);
        Render(b, BassNote(at, barSeconds * 0.5f, Hz(chord[0].midi - 12), 0.5f));
        Render(b, BassNote(at + barSeconds * 0.5f, barSeconds * 0.45f,
                           Hz(chord[0].midi - (i % 2 ? 5 : 12)), 0.35f));
        for (size_t n = 1; n < chord.size(); ++n)
            Render(b, PadNote(at, barSeconds, Hz(chord[n].midi), 0.07f));
        // Broken chords in eighths (menu) or soft stabs off the beat (game).
        for (int e = 0; e < song.beatsPerBar * 2; ++e) {
            const float t = at + song.seconds(0.5f * static_cast<float>(e));
            if (arr.offbeatKeys) {
                if (e % 2 == 1)
                    for (size_t n = 1; n < chord.size(); ++n)
                        Render(b, KeysNote(t, song.seconds(0.4f), Hz(chord[n].midi), 0.05f));
            } else {
                static constexpr int kPattern[] = {1, 2, 3, 4, 3, 2, 3, 2};
                const size_t n = std::min<size_t>(kPattern[e], chord.size() - 1);
                Render(b, KeysNote(t, song.seconds(0.9f), Hz(chord[n].midi + 12), 0.07f));
            }
            if (arr.shaker)
                Render(b, {.wave = Wave::Noise,
                           .start = t,
                           .length = 0.02f,
                           .gain = e % 2 ? 0.05f : 0.025f,
                           .env = {0.003f, 0, 0.02f, 0, 0.015f},
                           .filter = Filter::HighPass,
                           .cutoff = 6000,
                           .seed = static_cast<uint32_t>(i * 16 + static_cast<size_t>(e) + 1)});
        }
    }
    float beat = 0;
    for (size_t phrase = 0; phrase < song.melody.size(); ++phrase) {
        std::vector<Note> notes;
        beat = ParseNotes(song.melody[phrase], beat, notes);
        for (const Note& n : notes) {
            const float start = song.seconds(n.beat), length = song.seconds(n.beats);
            Render(b, LeadNote(start, length, Hz(n.midi), 0.22f));
            if (phrase == 2 && arr.melodyBell > 0)
                Render(b, BellNote(start, Hz(n.midi + 12), arr.melodyBell));
        }
    }
    const auto loopLength = static_cast<size_t>(std::lround(song.seconds(beat) * kRate));
    Reverb(b, 0.35f, 2.2f);
    b = FoldLoop(std::move(b), loopLength);
    Normalize(b, 0.4f);
    return b;
}

}  // namespace

// F major at 72 beats a minute, 24 bars (80 s): three phrases, the last one lifting before the
// loop comes home to F.
Buffer MenuMusic() {
    Song song{72,
              {"f3+a3+c4+e4",  "a2+g3+c4+e4",  "bb2+f3+a3+d4", "c3+g3+a3+e4",  //
               "d3+f3+a3+c4",  "a2+g3+c4+e4",  "g2+f3+bb3+d4", "c3+f3+g3+bb3", "f3+a3+c4+e4",
               "a2+g3+c4+e4",  "bb2+f3+a3+d4", "c3+g3+a3+e4",  "d3+f3+a3+c4",  "a2+g3+c4+e4",
               "g2+f3+bb3+d4", "c3+e3+g3+bb3", "bb2+f3+a3+d4", "c3+g3+c4+e4",  "a2+g3+c4+e4",
               "d3+f3+a3+c4",  "g2+f3+bb3+d4", "a2+g3+c4+e4",  "bb2+f3+a3+d4", "c3+f3+g3+bb3"},
              {"c5/1.5 a4/0.5 c5/1 e5/1 e5/2 d5/1 c5/1 d5/1.5 c5/0.5 bb4/1 a4/1 g4/3 r/1 "
               "a4/1.5 c5/0.5 d5/1 f5/1 e5/2 c5/2 d5/1 bb4/1 a4/1 g4/1 f4/2 g4/2",
               "c5/1.5 a4/0.5 c5/1 f5/1 e5/1.5 d5/0.5 c5/2 d5/1 f5/1 e5/1 d5/1 c5/3 r/1 "
               "a4/1 c5/1 d5/1 e5/1 c5/2 a4/2 bb4/1 a4/1 g4/1 a4/1 f4/4",
               "d5/2 f5/2 e5/1.5 g5/0.5 e5/2 c5/2 e5/2 d5/1 a4/1 f5/2 "
               "d5/1.5 bb4/0.5 d5/2 c5/1 e5/1 a5/2 f5/1.5 d5/0.5 bb4/1 d5/1 c5/2 r/2"}};
    return Play(song, {.shaker = false, .offbeatKeys = false, .melodyBell = 0.05f});
}

// G major at 88 beats a minute, 32 bars (87 s): a little more motion for play, still calm.
Buffer GameMusic() {
    const std::string a =
        "g3+b3+d4+f#4 e3+g3+b3+d4 c3+g3+b3+e4 d3+f#3+a3+d4 "
        "b2+f#3+a3+d4 e3+g3+b3+d4 a2+g3+c4+e4 d3+g3+a3+c4";
    const std::string b =
        "c3+g3+b3+e4 d3+f#3+a3+d4 b2+f#3+a3+d4 e3+g3+b3+d4 "
        "a2+g3+c4+e4 b2+f#3+a3+d4 c3+g3+b3+e4 d3+g3+a3+d4";
    std::vector<std::string> chords;
    for (const std::string* phrase : {&a, &a, &b, &a}) {
        std::istringstream in(*phrase);
        std::string chord;
        while (in >> chord) chords.push_back(chord);
    }
    const std::string first =
        "d5/0.5 e5/0.5 d5/1 b4/1 g4/1 e5/1.5 d5/0.5 b4/2 c5/0.5 d5/0.5 e5/1 g5/1 e5/1 "
        "f#5/2 d5/1 a4/1 b4/0.5 d5/0.5 f#5/1 e5/1 d5/1 g5/1.5 f#5/0.5 e5/2 "
        "c5/1 e5/1 d5/1 c5/1 a4/2 r/2";
    Song song{88,
              chords,
              {first,
               "d5/0.5 e5/0.5 d5/1 b4/1 d5/1 g5/1.5 f#5/0.5 e5/2 e5/0.5 f#5/0.5 g5/1 e5/1 c5/1 "
               "d5/2 a5/2 f#5/1 e5/1 d5/1 b4/1 e5/1.5 d5/0.5 b4/2 a4/1 c5/1 e5/1 f#5/1 g5/3 r/1",
               "e5/2 g5/1 e5/1 f#5/2 a5/1 f#5/1 d5/1.5 b4/0.5 d5/1 f#5/1 e5/3 r/1 "
               "c5/1 e5/1 a5/1 g5/1 f#5/1 d5/1 b4/1 d5/1 e5/1.5 d5/0.5 c5/1 b4/1 a4/2 d5/2",
               first}};
    return Play(song, {.shaker = true, .offbeatKeys = true, .melodyBell = 0.06f});
}

}  // namespace synth
