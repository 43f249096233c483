// The designer's check of level files (`lantern-rescue level check FILE...`): everything the
// loader refuses, and the values it accepts that are most likely mistakes: star thresholds out
// of order, a board taller than the game shows, a forced shot that is no shot colour.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace LevelCheck {

// The tallest board the opening pan shows in reasonable time (0.15 s a row: 15 s).
inline constexpr int TALLEST_BOARD_ROWS = 100;

// One line per problem, each naming `name`; empty when the level is fine.
std::vector<std::string> CheckText(std::string_view text, const std::string& name);
// Same for the file at `path` (read only when it is a regular file within the level limit).
std::vector<std::string> CheckFile(const std::string& path);

}  // namespace LevelCheck
