// One puzzle level in memory: star thresholds, the shot supply, lantern fill steps, the forced
// first two shots, the bubbles to place, six cannons' settings, the random-colour sets and the
// gift table. Read from the level's JSON file; the board builds from it, the gameplay controller
// copies its numbers into the level state.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "data/TutorialItem.h"

class MapData {
  public:
    // True for every loaded level (odd rows are the shifted ones); false for the endless board.
    bool isStartWithLeft = false;
    std::array<int, 3> targets{};  // score for one, two and three stars
    int moves = 0;
    int mapSizeY = 0;  // largest "@grid_y": the ceiling row
    float bombFill = 0.0f;
    float horzFill = 0.0f;
    float snakeFill = 0.0f;
    float fireFill = 0.0f;
    int forcedFirstBubble = 0;
    int forcedSecondBubble = 0;
    int target = 0;  // kids to rescue
    // [grid_x, grid_y, typeID, subType, dataValue] per bubble, in file order.
    std::vector<std::array<int, 5>> bubbleData;
    // Six entries, one per cannon kind 78-83: [range, freq, colours...].
    std::vector<std::vector<int>> canon;
    // One list of colours per random-colour set.
    std::vector<std::vector<int>> randomlist;
    std::vector<int> listY;
    std::string gift;
    std::string cannonRange, cannonFreq;
    std::string cannonPinkChance, cannonPurpleChance, cannonGreenChance, cannonYellowChance,
        cannonBlueChance, cannonRedChance;
    std::string randomRedChance, randomBlueChance, randomGreenChance, randomYellowChance,
        randomPurpleChance, randomPinkChance;
    TutorialItem tutorial;

    static constexpr int GRID_COLUMNS = 12;
    // Bounds on every count a level file gives, far above any designed level: each keeps a
    // broken file from making the queue, the board or a list allocate by the million.
    static constexpr int MAX_GRID_Y = 999;
    static constexpr int MAX_SHOTS = 999;  // the queue makes one bubble per shot up front
    static constexpr size_t MAX_BUBBLES = GRID_COLUMNS * (MAX_GRID_Y + 1);  // one per cell
    static constexpr size_t MAX_RANDOM_SETS = 13;  // one per random identifier
    static constexpr size_t MAX_LIST_PARTS = 64;   // parts of a cannon or random string
    static constexpr size_t MAX_GIFT_SECTIONS = 4;
    static constexpr size_t MAX_GIFT_ENTRIES = 64;  // per section
    // A level file is a few kilobytes; anything this large is not one.
    static constexpr size_t MAX_LEVEL_FILE_BYTES = 4 * 1024 * 1024;

    // "levels/json/Level_" W "_" L: W the group of ten (level / 10 rounded up), L the level
    // within it, 1-10.
    static std::string LevelResourceName(int level);

    // Fills this object from level `level`'s file under the assets folder. A missing or
    // malformed file logs one error line naming the file, the member and what was expected,
    // and returns false; the object is then left as it was.
    bool LoadData(int level);
    // Same without logging: on failure that line goes to `error`.
    bool ReadLevel(int level, std::string& error);
    // Same from any file (a designer's level): refused before reading unless it is a regular
    // file within MAX_LEVEL_FILE_BYTES. The line names `path`.
    bool LoadFromFile(const std::string& path, std::string& error);

    // Same, from text already read, without logging: on failure the reason (the member and what
    // was expected) goes to `error` when it is given. Besides the format, a level must be able
    // to end: at least one bubble and one kid holder, and a shot supply of 1 to MAX_SHOTS.
    // Members given twice, two bubbles in one cell and a kind that does not exist are errors.
    bool LoadFromText(std::string_view text, std::string* error = nullptr);

    // Builds `canon` from the eight cannon strings; false (with the reason in `error`) when a
    // string has fewer than six parts or a range or frequency is no integer.
    bool AnalysicCanonData(std::string* error = nullptr);
    // Builds `randomlist` from the six random strings: as many sets as "@randomPinkChance" has
    // parts; false when another string has fewer parts.
    bool AnalysicRandomData(std::string* error = nullptr);
    // The endless board's data: rows start unshifted and there is no designed ceiling row.
    void LoadEndlessMapData();
};
