// State that outlives a scene: the catalogue of puzzle levels, the current level and game mode
// chosen on the map or the home scene, and the tutorial list. Static only; never instantiated.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "data/MapData.h"
#include "data/TutorialItem.h"

class GlobalData {
  public:
    enum GameMode { PUZZLE_MODE = 0, ENDLESS_MODE = 1 };

    static constexpr int LEVEL_COUNT = 300;
    static constexpr int ENDLESS_TARGET_EACHLEVEL = 200000;
    static constexpr int LEVELUP_RATE = 6;

    // Level number -> its data. A level whose file is missing or malformed is absent; the map
    // shows it as unavailable.
    static inline std::map<int, MapData> PreloadedMapData;
    static inline bool DataLoaded = false;
    static inline int Level = 50;
    static inline GameMode gameMode = PUZZLE_MODE;
    static inline std::vector<TutorialItem> lstTutorial;
    static inline bool REDUCED_VERSION = false;
    static inline bool nativeLoaded = false;

    // Loads levels 1-300 once per run; a second call does nothing. Each bad level logs its one
    // error line and is left out; the rest load.
    static void LoadLevelData();

    // The catalogue's entry for `level`, or null when that level is not available.
    static const MapData* FindLevel(int level);
    // Whether `level` can be played: in the catalogue, or its file reads. When it does not, the
    // loader's line goes to `error`, or to the log when no `error` is given.
    static bool IsLevelPlayable(int level, std::string* error = nullptr);

    static int GetCurrentLevel() { return Level; }
    static void SetCurrentLevel(int lvl) { Level = lvl; }

    // Reads the "TutorialList" resource once per run (nothing when the list is already filled).
    // An entry with a missing or malformed member logs one error line and is skipped; a file
    // that is missing or not JSON logs one error line and leaves the list empty. Returns whether
    // every entry loaded.
    static bool LoadTutorial();
    // The parsing step of LoadTutorial on text already read: appends the good entries to `out`
    // and the reason of each bad one to `errors`.
    static void ParseTutorialList(std::string_view text, std::vector<TutorialItem>& out,
                                  std::vector<std::string>& errors);

    // Back to the state of a fresh run: no catalogue, no tutorial list, level 50, puzzle mode
    // (tests and tools that load from another assets folder).
    static void Clear();
};
