// The level plan (assets/levels/plan.csv): one row per level saying what the level teaches and
// how it is built: its board pattern, colours, rows, shots, kids, special kinds, lanterns,
// forced shots, cannons, random sets, gifts, the win rate it aims at, its seed and its stars.
// The generator builds each level file from its row; the certification tunes the shots and
// stars and writes them back.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

struct CannonPlan {
    int range = 3;
    int freq = 3;
    std::vector<int> colours;  // colour IDs
};

struct PlanRow {
    int world = 1;
    int place = 1;            // level within its world, 1-10
    std::string intro = "-";  // the kind or skill this level introduces, "-" for none
    std::string pattern = "block";
    int colours = 3;  // how many of the level's palette it uses
    int rows = 7;     // odd: the ceiling row is an even row
    int shots = 30;
    int kids = 2;
    std::map<std::string, int> kinds;   // special kind name -> how many
    std::array<float, 4> fills{};       // blue, red, yellow, green lantern fill steps
    std::array<int, 2> forced{-1, -1};  // -1: the generator picks from the palette
    std::vector<CannonPlan> cannons;
    std::vector<std::vector<int>> randomSets;       // colours of each random set
    std::array<std::vector<std::string>, 4> gifts;  // prizes of gifts 65-68
    int target = 90;                                // the bot's aimed win rate, percent
    unsigned seed = 1;
    std::optional<std::array<int, 3>> stars;  // measured thresholds, when certified

    int Level() const { return 10 * (world - 1) + place; }
};

namespace LevelPlan {

// The special kinds a plan row may name, in the order the generator places them.
const std::vector<std::string>& KindNames();
// Lantern colours in the order of `PlanRow::fills`: blue, red, yellow, green.
const std::array<const char*, 4>& LanternNames();

// The colour ID of a name ("blue", "red", "yellow", "green", "purple", "pink"), or -1.
int ColourOf(const std::string& name);
std::string ColourName(int id);

// Reads the whole plan; on a malformed row returns nothing with the line and the reason in
// `error`.
std::optional<std::vector<PlanRow>> Read(const std::string& path, std::string& error);
std::optional<std::vector<PlanRow>> Parse(const std::string& text, std::string& error);
std::string Text(const std::vector<PlanRow>& rows);
bool Write(const std::string& path, const std::vector<PlanRow>& rows, std::string& error);

}  // namespace LevelPlan
