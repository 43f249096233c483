// lantern-levelgen: writes the puzzle levels from the level plan. Each level file is read back
// by the game's own loader and designer's check before it counts as written.
#include <charconv>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "data/LevelCheck.h"
#include "data/LevelWriter.h"
#include "data/MapData.h"
#include "tools/levelgen/LevelDesign.h"
#include "tools/levelgen/LevelPlan.h"

namespace {

// Returns the exit code for bad arguments, so that main can print the help and end in one step.
int Usage() {
    std::cerr << "usage: lantern-levelgen [--plan FILE] [--out FOLDER] [--levels A-B]\n"
                 "  writes FOLDER/Level_W_L.json for every plan row (default: the plan and the\n"
                 "  level folder of the source tree)\n";
    return 2;
}

// A lone number is a range of one: "12" gives 12 to 12. "5-" and "-5" fail on their empty side,
// "9-5" because it runs backwards. On failure `from` and `to` may already have changed, so the
// caller has to stop.
bool Range(const std::string& text, int& from, int& to) {
    const auto dash = text.find('-');
    const std::string a = text.substr(0, dash),
                      b = dash == std::string::npos ? a : text.substr(dash + 1);
    return std::from_chars(a.data(), a.data() + a.size(), from).ec == std::errc() &&
           std::from_chars(b.data(), b.data() + b.size(), to).ec == std::errc() && from <= to;
}

}  // namespace

// Exits with 2 for bad arguments, 1 for an unreadable plan or at least one failed level, and 0
// otherwise.
int main(int argc, char** argv) {
    std::string plan = std::string(LR_SOURCE_DIR) + "/assets/levels/plan.csv";
    std::string out = std::string(LR_SOURCE_DIR) + "/assets/levels/json";
    int from = 1, to = 300;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Each option takes a value, so one standing last is a usage error; this also keeps ++i
        // below within argv.
        if (i + 1 >= argc) return Usage();
        if (arg == "--plan")
            plan = argv[++i];
        else if (arg == "--out")
            out = argv[++i];
        else if (arg == "--levels") {
            if (!Range(argv[++i], from, to)) return Usage();
        } else
            return Usage();
    }
    std::string error;
    // The whole plan is parsed first, so a malformed row stops the run even if --levels leaves it
    // out.
    const auto rows = LevelPlan::Read(plan, error);
    if (!rows) {
        std::cerr << error << "\n";
        return 1;
    }
    int written = 0, failed = 0;
    for (const PlanRow& row : *rows) {
        if (row.Level() < from || row.Level() > to) continue;
        const std::string name =
            "Level_" + std::to_string(row.world) + "_" + std::to_string(row.place);
        const MapData map = LevelDesign::Build(row, error);
        // An empty level is the sign that Build failed. It is counted and the loop goes on, so one
        // run reports all the failing rows in range.
        if (map.bubbleData.empty()) {
            std::cerr << plan << ": level " << row.Level() << ": " << error << "\n";
            ++failed;
            continue;
        }
        const std::string text = LevelWriter::Text(map);
        // Checked in memory, before the stream below truncates the file, so a level with problems
        // leaves an earlier file as it was.
        const auto problems = LevelCheck::CheckText(text, name);
        for (const std::string& p : problems) std::cerr << p << "\n";
        if (!problems.empty()) {
            ++failed;
            continue;
        }
        // ofstream creates the file but not its folder, so `out` has to exist already.
        std::ofstream file(out + "/" + name + ".json", std::ios::trunc);
        file << text;
        if (!file) {
            std::cerr << out << "/" << name << ".json: cannot be written\n";
            ++failed;
            continue;
        }
        ++written;
    }
    std::cout << "Wrote " << written << " levels to " << out
              << (failed ? "; " + std::to_string(failed) + " failed" : "") << "\n";
    return failed ? 1 : 0;
}
