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
    // Far above any designed level; keeps a broken file from making the board allocate rows
    // by the million.
    static constexpr int MAX_GRID_Y = 999;

    // "levels/json/Level_" W "_" L: W the group of ten (level / 10 rounded up), L the level
    // within it, 1-10.
    static std::string LevelResourceName(int level);

    // Fills this object from level `level`'s file under the assets folder. A missing or
    // malformed file logs one error line naming the file, the member and what was expected,
    // and returns false; the object is then left as it was.
    bool LoadData(int level);

    // Same, from text already read, without logging: on failure the reason (the member and what
    // was expected) goes to `error` when it is given.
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
