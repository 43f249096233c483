#include "scenes/LoadingController.h"

#include "ads/MySdkManager.h"
#include "audio/AudioClipManager.h"
#include "engine/Animation.h"
#include "engine/World.h"
#include "scenes/SceneKit.h"

void LoadingController::Start() {
    AudioClipManager::Create(world())->PlayMenuMusic();
    StartSequence(LoadHomeLater());
}

engine::Sequence LoadingController::LoadHomeLater() {
    co_await engine::Wait(DELAY_TIME);
    world().LoadScene("HomeScene");
}

void BuildStartScene(engine::World& world) {
    scenekit::MakeCamera(world);
    scenekit::MakeBackdrop(world);
    auto* card = world.CreateObject("TitleCard");
    auto* lantern =
        scenekit::MakeSprite(world, "Lantern", "loading_lantern", {0, 0.9f, 0}, card, 5);
    scenekit::MakeTitle(world, card, {0, -1.1f, 0});
    scenekit::MakeText(world, "Tagline", "Light the way home", 0.32f, {0, -2.0f, 0}, card,
                       engine::Color::FromBytes(255, 236, 190));
    // The card settles in once, then stays still: a resting title costs no drawing.
    card->AddComponent<engine::Animator>()->Play("title_card_in");
    lantern->AddComponent<engine::Animator>()->Play("lantern_rise");
    world.CreateObject("LoadingController")->AddComponent<LoadingController>();
    // The SDK comes up with the first scene and stays for the whole run.
    Vorta::MySdkManager::Create(world);
}
