// Every key the game stores, with its store, type and default: the single list that progress,
// settings, the economy and the tutorials read and write by. Keys of the save store
// (Utilities::PlayerPrefs) are always read with their default, which stores it; keys of the
// engine's settings store (engine::SettingsStore) are integers kept without explicit saving.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace Keys {

enum class Store { PlayerPrefs, Settings };
enum class Type { Bool, Int32 };

struct KeySpec {
    std::string_view name;  // the key, or its prefix for keys built from a level number
    Store store;
    Type type;
    int defaultValue;  // false is 0, true is 1
    bool perLevel;
};

// --- Save store ------------------------------------------------------------------------------
// Written on a win for the next level (up to 300); read by the map's level buttons.
inline constexpr KeySpec LEVEL_UNLOCKED{"LevelUnlocked-", Store::PlayerPrefs, Type::Bool, 0, true};
// 0-3, the best of all wins.
inline constexpr KeySpec LEVEL_STAR{"LevelStar-", Store::PlayerPrefs, Type::Int32, 0, true};
// The best score; rewritten on every win.
inline constexpr KeySpec LEVEL_HIGH_SCORE{"LevelHighScore-", Store::PlayerPrefs, Type::Int32, 0,
                                          true};
// Written when a level is chosen on the map; nothing reads it.
inline constexpr KeySpec LAST_VISITED_LEVEL{"LastVisitedLevel", Store::PlayerPrefs, Type::Int32, 0,
                                            false};
// The best score of an endless game; written when an endless game ends above it.
inline constexpr KeySpec ENDLESS_HIGH_SCORE{"EndlessHighScore", Store::PlayerPrefs, Type::Int32, 0,
                                            false};
inline constexpr KeySpec RATED{"Rated", Store::PlayerPrefs, Type::Bool, 0, false};
inline constexpr KeySpec AUDIO_ENABLE{"AudioEnable", Store::PlayerPrefs, Type::Bool, 1, false};
inline constexpr KeySpec MUSIC_ENABLE{"MusicEnable", Store::PlayerPrefs, Type::Bool, 1, false};
// The coin reward of the last win, written in the same flush as its progress (WinRecord.h): the
// grant's serial number and its coins.
inline constexpr KeySpec WIN_COIN_GRANT{"WinCoinGrant", Store::PlayerPrefs, Type::Int32, 0, false};
inline constexpr KeySpec WIN_COIN_GRANT_COINS{"WinCoinGrantCoins", Store::PlayerPrefs, Type::Int32,
                                              0, false};
// The tutorial moments of a level already seen, one bit per moment (1 << TutorialAppear): an
// entry that shows once stays away at a moment whose bit is set.
inline constexpr KeySpec TUTORIAL_SEEN{"TutorialSeen-", Store::PlayerPrefs, Type::Int32, 0, true};

// --- Engine settings store -------------------------------------------------------------------
inline constexpr KeySpec COIN{"coin", Store::Settings, Type::Int32, 0, false};
// The serial of the last win's coin grant already added to "coin".
inline constexpr KeySpec WIN_COIN_GRANT_APPLIED{"WinCoinGrantApplied", Store::Settings, Type::Int32,
                                                0, false};
// Booster counts, in the order of Configurations::BoosterItem.
inline constexpr KeySpec RAINBOW{"rainbow", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec SUPERAIM{"superaim", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec SUPERSWAP{"superswap", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec DRAGONEGG{"dragonegg", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec ANTIBADBOON{"antibadboon", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec ANTIDEATH{"antideath", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec ANTILATERNDRAIN{"antilaterndrain", Store::Settings, Type::Int32, 0, false};
// One-time grants: 1 once given.
inline constexpr KeySpec PROMOTION{"Promotion", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec PROMO_RAINBOW{"Promo_Rainbow", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec PROMO_SUPERAIM{"Promo_SuperAim", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec PROMO_SUPERSWAP{"Promo_SuperSwap", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec PROMO_DRAGONEGG{"Promo_DragonEgg", Store::Settings, Type::Int32, 0, false};

// Comfort settings of the settings popup, 1 when on: each colour also carries its symbol; no
// camera pan over the board and shorter fades.
inline constexpr KeySpec COLOUR_SYMBOLS{"ColourSymbols", Store::Settings, Type::Int32, 0, false};
inline constexpr KeySpec REDUCED_MOTION{"ReducedMotion", Store::Settings, Type::Int32, 0, false};

// The desktop window's place ("WindowX", "WindowY", "WindowWidth", "WindowHeight",
// "WindowFullscreen") is kept in the settings store too, by the SDL backend that owns the window
// (platform/sdl/WindowPlace.h); the game never reads it.

inline constexpr std::array<KeySpec, 7> BOOSTER_COUNTS = {
    RAINBOW, SUPERAIM, SUPERSWAP, DRAGONEGG, ANTIBADBOON, ANTIDEATH, ANTILATERNDRAIN};

inline constexpr std::array<KeySpec, 27> ALL = {LEVEL_UNLOCKED,
                                                LEVEL_STAR,
                                                LEVEL_HIGH_SCORE,
                                                LAST_VISITED_LEVEL,
                                                ENDLESS_HIGH_SCORE,
                                                RATED,
                                                AUDIO_ENABLE,
                                                MUSIC_ENABLE,
                                                WIN_COIN_GRANT,
                                                WIN_COIN_GRANT_COINS,
                                                TUTORIAL_SEEN,
                                                COIN,
                                                WIN_COIN_GRANT_APPLIED,
                                                RAINBOW,
                                                SUPERAIM,
                                                SUPERSWAP,
                                                DRAGONEGG,
                                                ANTIBADBOON,
                                                ANTIDEATH,
                                                ANTILATERNDRAIN,
                                                PROMOTION,
                                                PROMO_RAINBOW,
                                                PROMO_SUPERAIM,
                                                PROMO_SUPERSWAP,
                                                PROMO_DRAGONEGG,
                                                COLOUR_SYMBOLS,
                                                REDUCED_MOTION};

// The key of a per-level entry: the prefix and the level in decimal, "LevelStar-12".
inline std::string ForLevel(const KeySpec& key, int level) {
    return std::string(key.name) + std::to_string(level);
}
inline std::string LevelUnlocked(int level) {
    return ForLevel(LEVEL_UNLOCKED, level);
}
inline std::string LevelStar(int level) {
    return ForLevel(LEVEL_STAR, level);
}
inline std::string LevelHighScore(int level) {
    return ForLevel(LEVEL_HIGH_SCORE, level);
}
inline std::string TutorialSeen(int level) {
    return ForLevel(TUTORIAL_SEEN, level);
}
inline std::string Name(const KeySpec& key) {
    return std::string(key.name);
}

}  // namespace Keys
