// The level-select scene's objects: the camera with the map's controller, the seven section
// objects with their lantern buttons, the marker, the cloud cover, the top bar (back button and
// star counter), the play dialog and the fade.
#pragma once

#include "engine/World.h"

void BuildLevelSelectScene(engine::World& world);
