// The game's sound files and what is known of each before it is played: the list
// assets/sounds/sounds.txt, one line a sound: "name file seconds peak hash". The synthesiser
// (tools/synth) writes it with the files; the game registers every listed file as a named clip.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SoundEntry {
    std::string name;
    std::string file;  // beside the list
    float seconds = 0;
    float peak = 1;     // the largest sample of the decoded file
    uint64_t hash = 0;  // of the synthesiser's samples the file was made from
};

namespace SoundBank {

inline constexpr const char* kListName = "sounds/sounds.txt";

// The entries of a list; a line that does not read is logged with its number and skipped.
std::vector<SoundEntry> Parse(const std::string& text, const std::string& where);
std::string Format(const SoundEntry& entry);

// Registers every sound of the assets folder's list as a clip of that name (again: the same
// names are replaced) and returns how many. 0, with one log line, when the list is missing.
int RegisterClips();

}  // namespace SoundBank
