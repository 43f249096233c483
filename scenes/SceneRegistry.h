// The game's scenes by name, in build order: the start scene (0), "HomeScene" (1),
// "LevelSelect" (2), "GameScene" (3) and "TransitionScene".
#pragma once

#include "engine/World.h"

inline constexpr const char* kStartSceneName = "StartScene";

// Registers every scene and the clips and templates they use.
void RegisterGameScenes(engine::World& world);

// Puts back every static of the scenes (the map's state, the transition target, the fade flag)
// as a fresh run has them.
void ResetSceneStatics();
