// `lantern-rescue level dump N|FILE`: the parsed level as one JSON object, for level designers
// and bug reports.
#pragma once

#include <ostream>
#include <string>

// `levelNumberOrFile` is a level number (read from the assets folder by the level path scheme)
// or the path of a level file. Prints the JSON object on `out` and returns 0, or prints the one
// error line on `err` and returns 1.
int RunLevelDump(const std::string& levelNumberOrFile, std::ostream& out, std::ostream& err);
