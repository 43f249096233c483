#include "scenes/SceneRegistry.h"

#include "scenes/BranchPairSetup.h"
#include "scenes/GameScene.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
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

void ResetSceneStatics() {
    LevelSelectController::ResetStatics();
    BranchPairSetup::ResetAllValue();
    LoadingSceneController::NextSceneName = "HomeScene";
    LoadingSceneController::NeedGraphic = true;
    HomeScene::EnterFirstTime = true;
    GameSceneController::needShowFade = false;
}
