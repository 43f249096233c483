#include "scenes/SceneRegistry.h"

#include "scenes/HomeScene.h"
#include "scenes/LoadingController.h"
#include "scenes/SceneKit.h"

void RegisterGameScenes(engine::World& world) {
    scenekit::RegisterSceneClips();
    world.RegisterScene(kStartSceneName, BuildStartScene);
    world.RegisterScene("HomeScene", BuildHomeScene);
}
