// The game's scenes by name, in build order: the start scene (0), "HomeScene" (1),
// "LevelSelect" (2), "GameScene" (3) and "TransitionScene".
#pragma once

#include "engine/World.h"

inline constexpr const char* kStartSceneName = "StartScene";

// Registers every scene and the clips and templates they use.
void RegisterGameScenes(engine::World& world);
