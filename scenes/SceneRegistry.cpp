#include "scenes/SceneRegistry.h"

#include "scenes/GameScene.h"
#include "scenes/HomeScene.h"
#include "scenes/LoadingController.h"
#include "scenes/SceneKit.h"

void RegisterGameScenes(engine::World& world) {
    scenekit::RegisterSceneClips();
    world.RegisterScene(kStartSceneName, BuildStartScene);
    world.RegisterScene("HomeScene", BuildHomeScene);
    // "LevelSelect" (order 2) comes with the map; until then the game scene takes order 2.
    RegisterGameScene(world);
}
