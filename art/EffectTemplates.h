// The looks of the lantern powers and the dragon blast: the pooled cell effect that every fire,
// earth and water cell is drawn with, the vine bushes, the dragon burst, the sun's charge, the
// escort birds, and the clips they play ("FireActive", "EarthActive", "SunExplore",
// "WaterActive", "WaterExplore", "VineGrow0".."VineGrow3", "DragonBurst", "SunCharge", the
// birds' "fly") and the cannon's "CannonShot". Every clip eases in and out.
#pragma once

#include <array>

namespace EffectTemplates {

// Registers the templates and clips once per run; later calls do nothing.
void Register();

// One fire, earth or water cell; its clip picks the sprite.
inline constexpr const char* CELL = "EffectCell";
// Vine bushes by type: 0 one bush, 1 three bushes, 2 a bush across the board, 3 red bushes.
inline constexpr std::array<const char*, 4> VINE_BUSHES = {"VineBush0", "VineBush1", "VineBush2",
                                                           "VineBush3"};
inline constexpr std::array<const char*, 4> VINE_CLIPS = {"VineGrow0", "VineGrow1", "VineGrow2",
                                                          "VineGrow3"};
inline constexpr const char* DRAGON_BURST = "DragonBurst";
inline constexpr const char* SUN_CHARGE = "SunCharge";
// The four escort birds of a dragon shot, each at its place around the launcher.
inline constexpr std::array<const char*, 4> BIRDS = {"EscortBird0", "EscortBird1", "EscortBird2",
                                                     "EscortBird3"};

// Sorting orders: above the bubbles (10) and their overlays (12), so that a blast reads over
// the bubbles it clears.
inline constexpr int ORDER_BUSH = 13;
inline constexpr int ORDER_CELL = 14;
inline constexpr int ORDER_BURST = 15;
inline constexpr int ORDER_BIRD = 16;

}  // namespace EffectTemplates
