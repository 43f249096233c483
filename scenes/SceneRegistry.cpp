/*
 * Registers the clips, then gives the world one build function per scene. The calls follow the
 * build order listed in the header, so a new scene must not shift the existing ones.
 */
#include "scenes/SceneRegistry.h"

#include "scenes/GameScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectScene.h"
#include "scenes/LoadingController.h"
#include "scenes/LoadingSceneController.h"
#include "scenes/SceneKit.h"

void RegisterGameScenes(engine::World& world) {
    scenekit::RegisterSceneClips();
    world.RegisterScene(kStartSceneName, BuildStartScene);
    world.RegisterScene("HomeScene", BuildHomeScene);
    world.RegisterScene("LevelSelect", BuildLevelSelectScene);
    RegisterGameScene(world);
    world.RegisterScene("TransitionScene", BuildTransitionScene);
}
