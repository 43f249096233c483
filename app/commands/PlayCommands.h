// The play commands of the command line as plain functions: a headless replay of given shots and
// the autoplay bot. Each prints the session's report as one JSON object.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/session/PlaySession.h"
#include "data/Configurations.h"

// One player action of a replay, between or instead of shots.
struct ReplayStep {
    enum class Kind { Shot, Swap, Lantern, Booster };
    Kind kind = Kind::Shot;
    double angle = 90;  // a shot: degrees, 0 = +x, 90 = straight up
    int colour = -1;    // a lantern: its bubble colour (0 blue, 1 red, 2 yellow, 3 green)
    Configurations::BoosterItem booster = Configurations::RAINBOW;
};

struct ReplayOptions {
    std::optional<int> level;   // the level to play, or
    std::string levelFile;      // a level file to play in its place
    std::vector<double> shots;  // degrees: 0 = +x, 90 = straight up
    uint64_t seed = 1;
    std::vector<int> swapBefore;  // 1-based shot numbers to swap the launcher before
    // The player's actions in order; when empty, the shots with their swaps before them.
    std::vector<ReplayStep> steps;
    bool printCells = true;
    bool endless = false;   // an endless game in place of a level
    bool tutorials = true;  // the level's tutorials show and are answered as a player would
    BoosterCounts give{};   // booster counts set for the run
};

struct AutoplayOptions {
    int level = 1;
    uint64_t seed = 1;
    int64_t maxFrames = 200000;
    bool printBoard = false;
    bool endless = false;   // an endless game in place of a level
    std::string levelFile;  // a level file to play in place of `level`
    bool lanterns = true;   // the bot may tap full lanterns
    bool tutorials = true;  // the level's tutorials show and are answered as a player would
    BoosterCounts give{};   // booster counts the bot may spend; its report then lists its uses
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
// "90,lantern:red,swap,booster:rainbow,60" as replay steps; none, with one line naming the bad
// entry and the accepted forms in `error`, when an entry is none of them or the list is empty.
std::optional<std::vector<ReplayStep>> ParseStepList(const std::string& text, std::string& error);
// The steps as the text ParseStepList reads back.
std::string StepListText(const std::vector<ReplayStep>& steps);
// The shots as steps, with a swap before each shot whose number is in `swapBefore`.
std::vector<ReplayStep> StepsFromShots(const std::vector<double>& shots,
                                       const std::vector<int>& swapBefore);
// "rainbow=2,antideath=1" as booster counts, named by their count keys (rainbow, superaim,
// superswap, dragonegg, antibadboon, antideath, antilaterndrain), each a whole number from 0 to
// 999; none, with what was expected in `error`, for an unknown name, a bad or repeated value or
// an empty list.
std::optional<BoosterCounts> ParseGiveList(const std::string& text, std::string& error);
