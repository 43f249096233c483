// Shared numbers of play: the play and popup states and the booster items, as the lanterns, the
// boosters, the store and the controller agree on them.
#pragma once

namespace Configurations {

enum State {
    NOTHING = 0,
    DELAY = 1,
    SHOPPING = 2,
    GETFREECOIN = 3,
    FULLSCREEN = 4,
    MOREAPP = 5,
    WARNING = 6,
    SETTING = 7,
    USINGBOOSTER = 100,
    USINGLANTERN = 101,
    PLAYING = 102,
    WIN = 103,
    LOSE = 104,
};

enum BoosterItem {
    RAINBOW = 0,
    SUPERAIM = 1,
    SUPERSWAP = 2,
    DRAGONEGG = 3,
    ANTI_BADBOON = 4,
    ANTI_DEATH = 5,
    ANTI_LATERNDRAIN = 6,
    _10EXTRA = 7,
    LANDTERNFILL_BLUE = 8,
    LANDTERNFILL_RED = 9,
    LANDTERNFILL_YELLOW = 10,
    LANDTERNFILL_GREEN = 11,
};

// The plain play-state numbers the end sequences write (not the WIN/LOSE enumerators).
inline constexpr int STATE_LOSING = 4;
inline constexpr int STATE_WINNING = 5;

}  // namespace Configurations
