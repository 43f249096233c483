// The numbers that describe a bubble: its kind and colour (`ID`), the creature or item on it
// (`subID`), the colour held inside a lock or chain (`dataValue`) and the powers it carries
// (`effectID`). Level files, the board, the bubble entity and the launcher pass these plain
// integers; what a kind is and does lives in the kind table (data/BubbleKinds.h), and the tests
// below read it, so that every part of the game answers them the same way.
#pragma once

#include <array>
#include <vector>

namespace BubbleIDs {

// Normal colours, the only kinds that match each other.
inline constexpr int BLUE = 0;
inline constexpr int RED = 1;
inline constexpr int YELLOW = 2;
inline constexpr int GREEN = 3;
inline constexpr int PURPLE = 69;
inline constexpr int PINK = 70;

// The other kinds.
inline constexpr int FIFTH_NORMAL = 4;
inline constexpr int FIRE = 5;
inline constexpr int WATER = 6;
inline constexpr int VINE = 7;
inline constexpr int SUN = 8;
inline constexpr int RAINBOW = 9;
inline constexpr int METAL = 10;
inline constexpr int SPIKE = 11;
inline constexpr int FROZEN = 12;
inline constexpr int DEATH = 13;
inline constexpr int DRAGON_EGG = 15;
// Chains and locks along the row, the axis rising to the left and the one rising to the right.
// A link lies anywhere on its lock's axis; an end piece only on the lock's left or right side.
inline constexpr int CHAIN_FLAT = 16;
inline constexpr int CHAIN_RISING_LEFT = 17;
inline constexpr int CHAIN_RISING_RIGHT = 18;
inline constexpr int LOCK_A_FLAT = 19;
inline constexpr int LOCK_A_RISING_LEFT = 20;
inline constexpr int LOCK_A_RISING_RIGHT = 21;
inline constexpr int CHAIN_END_LEFT_FLAT = 35;
inline constexpr int CHAIN_END_LEFT_RISING_LEFT = 36;
inline constexpr int CHAIN_END_LEFT_RISING_RIGHT = 37;
inline constexpr int CHAIN_END_RIGHT_FLAT = 38;
inline constexpr int CHAIN_END_RIGHT_RISING_LEFT = 39;
inline constexpr int CHAIN_END_RIGHT_RISING_RIGHT = 40;
inline constexpr int LOCK_B_FLAT = 44;
inline constexpr int LOCK_B_RISING_LEFT = 45;
inline constexpr int LOCK_B_RISING_RIGHT = 46;
inline constexpr int LOCK_C_FLAT = 47;
inline constexpr int LOCK_C_RISING_LEFT = 48;
inline constexpr int LOCK_C_RISING_RIGHT = 49;
// Bumpers of the three bumper templates A, B and C, by the axis they lie along.
inline constexpr int BUMPER_A_FLAT = 22;
inline constexpr int BUMPER_B_FLAT = 23;
inline constexpr int BUMPER_A_RISING_LEFT = 29;
inline constexpr int BUMPER_A_RISING_RIGHT = 30;
inline constexpr int BUMPER_B_RISING_LEFT = 33;
inline constexpr int BUMPER_B_RISING_RIGHT = 34;
inline constexpr int BUMPER_C_FLAT = 41;
inline constexpr int BUMPER_C_RISING_LEFT = 42;
inline constexpr int BUMPER_C_RISING_RIGHT = 43;
inline constexpr int MORPH = 26;
// The random identifier of the level's first random-colour set.
inline constexpr int RANDOM_COLOUR = 27;
inline constexpr int CLOUD = 63;
inline constexpr int LANTERN_DRAIN = 64;
inline constexpr int GIFT_FIRST = 65;
inline constexpr int GIFT_LAST = 68;
inline constexpr int SMOKE_COVERED = 72;
inline constexpr int SMOKE_UNCOVERED = 73;
inline constexpr int SMALL_SMOKE_COVERED = 76;
inline constexpr int SMALL_SMOKE_UNCOVERED = 77;
inline constexpr int CANNON_FIRST = 78;
inline constexpr int CANNON_LAST = 83;
inline constexpr int NEUTRALISED = 999;

// Sub types (`subID`).
inline constexpr int SUB_NONE = -1;
inline constexpr int SUB_BADBOON = 14;
inline constexpr int SUB_PLUS = 15;
inline constexpr int SUB_KID = 51;
inline constexpr int SUB_LANTERN_FILLER = 62;

// Numbers that only name a visual template, never a bubble's `ID`.
inline constexpr int TEMPLATE_KID = 100;
inline constexpr int TEMPLATE_DRAGON_EFFECT = 156;
inline constexpr int TEMPLATE_SCORE_TEXT = 157;
inline constexpr int TEMPLATE_BADBOON = 200;
inline constexpr int TEMPLATE_PLUS = 300;

// Power bits of `effectID`, added up on a shot that carries several.
inline constexpr int POWER_NONE = 0;
inline constexpr int POWER_FIRE = 1;
inline constexpr int POWER_WATER = 2;
inline constexpr int POWER_VINE = 4;
inline constexpr int POWER_SUN = 8;
// All four powers, as lanterns add them up or the dragon egg gives them at once.
inline constexpr int POWER_DRAGON = POWER_FIRE | POWER_WATER | POWER_VINE | POWER_SUN;
inline constexpr int POWER_RAINBOW = 16;

bool IsNormalID(int id);
bool IsSmoke(int id);
bool IsCannon(int id);
bool IsABounce(int id);
bool IsChain(int id);
bool IsLock(int id);
bool IsGift(int id);

// Orientation code (`Lock`) of a chain or lock kind: 1 the row, 2 the axis rising to the right,
// 3 the axis rising to the left; 0 for every other kind.
int LockCodeOf(int id);

// Rotation about z, in degrees, that the template of a chain, lock or bumper kind carries
// (0, -60 or +60: the three axes of the grid); 0 for every other kind.
float TemplateRotationOf(int id);

// Identifiers a level file may use in place of a colour. The position of a value selects the
// level's random-colour set: 27 takes set 0, 61 set 12.
inline constexpr std::array<int, 13> RandomRange = {
    RANDOM_COLOUR, 28, 50, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61};

bool isRandomID(int value);
// The set a random identifier draws from, or -1 when the value is not a random identifier.
int RandomSetIndex(int value);

// One colour of `value`'s set in `randomlist`, each with equal chance. The level loader refuses
// levels whose random identifiers have no set or an empty one; should one get here anyway, a
// colour 0-3 is drawn instead of reading past the list.
int GetRandomNormalBubble(int value, const std::vector<std::vector<int>>& randomlist);

// One of the four lantern colours (blue, red, yellow, green), each with equal chance.
int RandomPlainColour();

}  // namespace BubbleIDs
