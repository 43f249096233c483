// `lantern-rescue prefs dump`: the save store's table as JSON, for bug reports.
#pragma once

#include <ostream>

// Reads the save files of the current data folder without changing them and prints
// {"key": {"type": "System.Int32", "value": 3}, ...} on `out`; which file the table came from
// goes to `err`. Returns 0, or 1 when the data folder does not exist.
int RunPrefsDump(std::ostream& out, std::ostream& err);
