#include "scenes/HomeScene.h"

#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/SceneKit.h"

void HomeScene::Update() {
    if (engine::Input::BackKeyDown()) BackPress();
}

void HomeScene::Start() {
    // The first home scene of a run reads the level catalogue and the tutorial list; later
    // visits find them loaded.
    GlobalData::LoadLevelData();
    GlobalData::LoadTutorial();
    AudioClipManager::Create(world())->PlayMenuMusic();
}

void HomeScene::PlayHome() {
    if (!world().HasScene("GameScene")) {
        engine::Log::Info("The game scene is not part of this build yet");
        return;
    }
    // Until the level map exists, play continues at the newest unlocked level.
    int level = 1;
    while (level < GlobalData::LEVEL_COUNT &&
           Utilities::PlayerPrefs::GetBool(Keys::LevelUnlocked(level + 1), false))
        ++level;
    // An unlocked level whose file is not shipped yet is skipped for the newest one that has.
    while (level > 1 && !GlobalData::IsLevelPlayable(level)) --level;
    GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    GlobalData::SetCurrentLevel(level);
    owner()->Invoke([this] { world().LoadScene("GameScene"); }, 0.3f);
}

void HomeScene::StartEndlessMode() {
    if (!world().HasScene("GameScene")) return;
    GlobalData::gameMode = GlobalData::ENDLESS_MODE;
    GlobalData::SetCurrentLevel(1);
    world().LoadScene("GameScene");
}

void HomeScene::BackPress() {
    engine::Application::Quit();
}

void BuildHomeScene(engine::World& world) {
    using namespace engine;
    scenekit::MakeCamera(world);
    scenekit::MakeBackdrop(world);
    auto* ui = world.CreateObject("UIs");
    scenekit::MakeTitle(world, ui, {0, 2.2f, 0});
    auto* lantern = scenekit::MakeSprite(world, "Lantern", "loading_lantern", {0, 0.2f, 0}, ui, 5);
    lantern->SetLocalScale({0.8f, 0.8f, 1});

    auto* controller = world.CreateObject("HomeScene")->AddComponent<HomeScene>();
    if (world.HasScene("GameScene")) {
        auto* play =
            scenekit::MakeSprite(world, "PlayButton", "button_green", {0, -1.6f, 0}, ui, 30);
        scenekit::MakeText(world, "Label", "Play", 0.42f, {0, 0.02f, 0}, play, Color::White(), 31);
        auto* button = play->AddComponent<Button>();
        button->layer = RenderLayer::World;
        button->size = {2.2f, 0.8f};
        button->onClick = [controller] {
            if (auto* audio = AudioClipManager::instance) audio->ReleaseButton();
            controller->PlayHome();
        };

        auto* endless =
            scenekit::MakeSprite(world, "EndlessButton", "button_blue", {0, -2.65f, 0}, ui, 30);
        scenekit::MakeText(world, "Label", "Endless", 0.36f, {0, 0.02f, 0}, endless, Color::White(),
                           31);
        auto* endlessButton = endless->AddComponent<Button>();
        endlessButton->layer = RenderLayer::World;
        endlessButton->size = {2.2f, 0.8f};
        endlessButton->onClick = [controller] {
            if (auto* audio = AudioClipManager::instance) audio->ReleaseButton();
            controller->StartEndlessMode();
        };
    }
    ui->AddComponent<Animator>()->Play("title_card_in");
}
