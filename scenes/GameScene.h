// The game scene: the play field of the 480 x 800 reference layout (camera size 5, a field six
// units wide, the ceiling near y = 3, the launcher at the bottom centre with the waiting slot
// beside it), the launcher cat, the aiming and swap areas, the HUD, the banners and the end
// popups, wired to the play controller, the level record and the scene controller.
#pragma once

#include "engine/World.h"

// Builds every object of the game scene into `world` (the scene registry calls it).
void BuildGameScene(engine::World& world);

// Registers "GameScene" with the world, with the templates and clips it uses.
void RegisterGameScene(engine::World& world);
