// The game's sounds as recipes for our synthesiser: every effect cue and the two music loops.
// Each renders to the file assets/sounds/<name>.ogg; sounds.txt beside them records what each
// rendering was, so a test can tell when a recipe changed and its file was not rendered again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "tools/synth/Synth.h"

namespace synth {

struct SoundRecipe {
    std::string name;
    bool music = false;  // a seamless loop (no fade at its end)
    std::function<Buffer()> render;
};

const std::vector<SoundRecipe>& Recipes();

// The music loops, composed as note lists (Music.cpp).
Buffer MenuMusic();
Buffer GameMusic();

// A line of notes "c5/1.5 a4/0.5 r/1 f3+a3+c4/4" from `beat` on: each token is a note, a rest
// or a chord joined by '+', with its length in beats. Returns the beat after the last token.
struct Note {
    float beat = 0, beats = 0;
    int midi = 0;
};
float ParseNotes(const std::string& line, float beat, std::vector<Note>& out);

}  // namespace synth
