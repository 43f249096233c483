/*
 * Carries a scene change through the transition scene in two steps. AsyncLoadScene stores the
 * target name and graphic flag in statics, and the controller's Start reads them once the
 * transition scene is up. They are static because the two steps run in different scenes.
 */
#include "scenes/LoadingSceneController.h"

#include "engine/Animation.h"
#include "engine/World.h"
#include "scenes/SceneKit.h"

void LoadingSceneController::AsyncLoadScene(const std::string& name, bool needGraph) {
    NextSceneName = name;
    NeedGraphic = needGraph;
    auto* world = engine::World::Current();
    // The request is stored even when no world exists, but nothing loads then.
    if (!world) return;
    // A world made of the game scene alone (the headless drivers) loads the target directly.
    world->LoadScene(world->HasScene("TransitionScene") ? "TransitionScene" : name);
}

void LoadingSceneController::Start() {
    // A controller without a canvas still starts the load; only the graphic is skipped.
    if (loadingCanvas) loadingCanvas->SetActive(NeedGraphic);
    // The finished load replaces this scene.
    _load = world().LoadSceneAsync(NextSceneName);
}

void BuildTransitionScene(engine::World& world) {
    scenekit::MakeCamera(world);
    scenekit::MakeSprite(world, "Sky", "sky", {0, 0, 5}, nullptr, -100);
    auto* canvas = world.CreateObject("loadingCanvas");
    auto* lantern =
        scenekit::MakeSprite(world, "Lantern", "loading_lantern", {0, 0.4f, 0}, canvas, 5);
    lantern->SetLocalScale({0.7f, 0.7f, 1});
    lantern->AddComponent<engine::Animator>()->Play("lantern_rise");
    scenekit::MakeText(world, "Loading", "Loading...", 0.36f, {0, -1.2f, 0}, canvas,
                       engine::Color::FromBytes(255, 236, 190));
    auto* controller =
        world.CreateObject("LoadingSceneController")->AddComponent<LoadingSceneController>();
    controller->loadingCanvas = canvas;
}
