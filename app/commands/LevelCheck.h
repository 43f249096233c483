// `lantern-rescue level check FILE...`: the designer's check over any number of level files.
#pragma once

#include <ostream>
#include <string>
#include <vector>

// Prints one line per problem of each file on `out` (data/LevelCheck says which) and returns 1
// when there was any, 0 when every file is fine.
int RunLevelCheck(const std::vector<std::string>& files, std::ostream& out);
