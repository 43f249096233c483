// A level's stored winning replay (assets/levels/replays/Level_W_L.txt): the seed and the steps
// (shots, swaps, lantern taps) the autoplay bot won it with, and the score and stars that win
// earned. CI plays each one back through the replay command and wants a win with at least those
// stars. The text is the command line's own words, one a line:
//   level 25
//   seed 7
//   steps 90,swap,lantern:red,75.5,120
//   score 12340
//   stars 2
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/commands/PlayCommands.h"

struct StoredReplay {
    int level = 0;
    uint64_t seed = 1;
    std::vector<ReplayStep> steps;
    int score = 0;
    int stars = 0;
    // Off for a level whose tutorial the replay cannot answer ("tutorials off").
    bool tutorials = true;

    // The replay command's options for playing it back.
    ReplayOptions Options() const;
    std::string Text() const;
    // None, with the line and what was expected in `error`, for a malformed text.
    static std::optional<StoredReplay> Parse(const std::string& text, std::string& error);
    // "assets/levels/replays/Level_W_L.txt" below `assets` for level `level`.
    static std::string PathFor(const std::string& assets, int level);
};
