#include "app/commands/LevelCheck.h"

#include "data/LevelCheck.h"
#include "engine/Log.h"

int RunLevelCheck(const std::vector<std::string>& files, std::ostream& out) {
    // The lines printed are the whole report; what loading logs on the way would repeat them.
    engine::Log::SetQuiet(true);
    bool any = false;
    for (const std::string& file : files) {
        for (const std::string& line : LevelCheck::CheckFile(file)) {
            out << line << "\n";
            any = true;
        }
    }
    return any ? 1 : 0;
}
