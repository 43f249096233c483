// The numbers that describe a bubble: its kind and colour (`ID`), the creature or item on it
// (`subID`) and the colour held inside a lock or chain (`dataValue`). Level files, the board, the
// bubble entity and the launcher all compare these plain integers; the tests on them live here
// so that every part of the game answers them the same way.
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

// Kinds used by name outside the tables below.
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
inline constexpr int MORPH = 26;
inline constexpr int CLOUD = 63;
inline constexpr int LANTERN_DRAIN = 64;
inline constexpr int GIFT_FIRST = 65;
inline constexpr int GIFT_LAST = 68;
inline constexpr int CANNON_FIRST = 78;
inline constexpr int CANNON_LAST = 83;
inline constexpr int NEUTRALISED = 999;

// Sub types (`subID`).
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
inline constexpr std::array<int, 13> RandomRange = {27, 28, 50, 52, 53, 54, 55,
                                                    56, 57, 58, 59, 60, 61};

bool isRandomID(int value);
// The set a random identifier draws from, or -1 when the value is not a random identifier.
int RandomSetIndex(int value);

// One colour of `value`'s set in `randomlist`, each with equal chance. The level loader refuses
// levels whose random identifiers have no set or an empty one; should one get here anyway, a
// colour 0-3 is drawn instead of reading past the list.
int GetRandomNormalBubble(int value, const std::vector<std::vector<int>>& randomlist);

}  // namespace BubbleIDs
