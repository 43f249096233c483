// The play commands of the command line as plain functions: a headless replay of given shots and
// the autoplay bot. Each prints the session's report as one JSON object.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

struct ReplayOptions {
    std::optional<int> level;   // the level to play, or
    std::string levelFile;      // a level file to play in its place
    std::vector<double> shots;  // degrees: 0 = +x, 90 = straight up
    uint64_t seed = 1;
    std::vector<int> swapBefore;  // 1-based shot numbers to swap the launcher before
    bool printCells = true;
    bool endless = false;  // an endless game in place of a level
};

struct AutoplayOptions {
    int level = 1;
    uint64_t seed = 1;
    int64_t maxFrames = 200000;
    bool printBoard = false;
    bool endless = false;   // an endless game in place of a level
    std::string levelFile;  // a level file to play in place of `level`
};

class MapData;

// Reads a level file given on the command line; none, with one error line naming the file and
// what was wrong, when it cannot be read or parsed.
std::optional<MapData> LoadLevelFile(const std::string& path, std::ostream& err);
// Plays the shots headless and prints the result; 1 when the level file cannot be read.
int RunReplay(const ReplayOptions& o, std::ostream& out, std::ostream& err);
// Lets the bot play the level headless and prints the result.
int RunAutoplay(const AutoplayOptions& o, std::ostream& out, std::ostream& err);
// "A1,A2,..." as angles in degrees; none, with what was expected in `error`, when a value is
// not a number between 0 and 180 or the list is empty.
std::optional<std::vector<double>> ParseShotList(const std::string& text, std::string& error);
