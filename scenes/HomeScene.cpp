/*
 * Runs the title screen and builds its objects. A single state value decides what input does:
 * NOTHING lets a button act, SETTING means the settings popup is open, and DELAY holds further
 * actions back while a popup closes or a scene loads. Handlers that start timed work set the state
 * first, and the settings popup's hide sequence returns it to NOTHING at its end. The back key is
 * judged by the same state in BackPress.
 */
#include "scenes/HomeScene.h"

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "ads/MySdkManager.h"
#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Application.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/CartPopups.h"
#include "scenes/LoadingSceneController.h"
#include "scenes/SceneKit.h"

using Configurations::State;

void HomeScene::Start() {
    state = Configurations::NOTHING;
    if (auto* ads = Vorta::MySdkManager::Ads()) ads->HideBanner();
    Vorta::LogScreen("HomeScene");
    // DataLoaded lives outside this component, so a later visit to the home scene can skip the
    // load and report itself finished at once.
    if (!GlobalData::DataLoaded)
        StartSequence(LoadData());
    else
        LoadDataFinished = true;
    EnterFirstTime = false;
    AllLoadingFinished = true;
    currentLoadPercent = 100;
    StartMusic();
}

engine::Sequence HomeScene::LoadData() {
    GlobalData::LoadLevelData();
    GlobalData::LoadTutorial();
    // The data is requested before this wait; the second only postpones LoadDataFinished.
    co_await engine::Wait(1.f);
    LoadDataFinished = true;
}

void HomeScene::StartMusic() {
    AudioClipManager::Create(world())->PlayMenuMusic();
}

void HomeScene::Update() {
    // With nothing open BackPress quits the application, so a key pressed over a full-screen ad
    // must not get that far.
    if (engine::Input::BackKeyDown() && !Vorta::MyAds::FullScreenShowing()) BackPress();
}

void HomeScene::UpdateLoading() {
    AllLoadingFinished = true;
    if (currentLoadPercent >= 100 && UIs) UIs->SetActive(true);
}

void HomeScene::PlayHome() {
    if (state != Configurations::NOTHING) return;
    // A missing key reads as false, which sends a player without saved progress straight to level
    // 1 instead of the map.
    if (Utilities::PlayerPrefs::GetBool(Keys::LevelUnlocked(2), false)) {
        GotoLevelScene();
        return;
    }
    // Set before the load is requested, so a second press while the scene is changing stops at the
    // guard above.
    state = Configurations::DELAY;
    // The mode is shared across scenes and may still be ENDLESS_MODE from an earlier game, so it
    // is set again here.
    GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    GlobalData::SetCurrentLevel(1);
    LoadingSceneController::AsyncLoadScene("GameScene", true);
}

// Has no state check of its own: PlayHome has already made sure the state is NOTHING. DELAY then
// covers the short gap until the delayed call resets the map values and loads the map.
void HomeScene::GotoLevelScene() {
    state = Configurations::DELAY;
    owner()->Invoke(
        [this] {
            BranchPairSetup::ResetAllValue();
            world().LoadScene("LevelSelect");
        },
        0.01f);
}

void HomeScene::ShowOptionMenu() {
    if (state != Configurations::NOTHING || !OptionMenu) return;
    if (auto* audio = AudioClipManager::instance) audio->PopupApprear();
    if (PopupBackground) PopupBackground->SetActive(true);
    scenekit::OpenPopup(OptionMenu);
    state = Configurations::SETTING;
}

void HomeScene::HideOptionMenu() {
    if (state != Configurations::SETTING) return;
    // A popup on its way out takes no back key until it has gone.
    state = Configurations::DELAY;
    StartSequence(HideOptionMenuLater());
}

// The menu stays active while its hide animation plays, then menu and background go together.
// NOTHING comes last, so no other popup can be opened from here over a background that is still
// up.
engine::Sequence HomeScene::HideOptionMenuLater() {
    scenekit::PlayHidePopup(OptionMenu);
    co_await engine::Wait(scenekit::POPUP_HIDE_TIME);
    if (OptionMenu) OptionMenu->SetActive(false);
    if (PopupBackground) PopupBackground->SetActive(false);
    state = Configurations::NOTHING;
}

void HomeScene::OpenStore() {
    if (state != Configurations::NOTHING || !shop) return;
    shop->OpenStorePopup();
}

void HomeScene::StartEndlessMode() {
    // The scene is looked up before the state changes; otherwise a world without it would leave
    // the screen stuck in DELAY, where the buttons and the back key do nothing.
    if (!world().HasScene("GameScene") || state != Configurations::NOTHING) return;
    state = Configurations::DELAY;
    BranchPairSetup::ResetAllValue();
    GlobalData::gameMode = GlobalData::ENDLESS_MODE;
    GlobalData::SetCurrentLevel(1);
    world().LoadScene("GameScene");
}

void HomeScene::BackPress() {
    switch (state) {
        case Configurations::NOTHING:
            engine::Application::Quit();
            break;
        case Configurations::SETTING:
            HideOptionMenu();
            break;
        case Configurations::SHOPPING:
            if (shop) shop->CloseStorePopup();
            break;
        case Configurations::GETFREECOIN:
            if (shop) shop->CloseFreeCoinPopup();
            break;
        case Configurations::WARNING:
            if (shop) shop->CloseWarning();
            break;
        default:  // DELAY: a popup or the scene is on its way; FULLSCREEN, MOREAPP: none here
            break;
    }
}

// The callbacks hold the controller and read its fields when pressed, so the shop and the settings
// menu can be filled in after the buttons that open them. The buttons hang under the UIs object
// and show or hide with it.
void BuildHomeScene(engine::World& world) {
    using namespace engine;
    scenekit::MakeCamera(world);
    scenekit::MakeBackdrop(world);
    auto* ui = world.CreateObject("UIs");
    scenekit::MakeTitle(world, ui, {0, 2.9f, 0});
    auto* lantern = scenekit::MakeSprite(world, "Lantern", "loading_lantern", {0, 1.1f, 0}, ui, 5);
    lantern->SetLocalScale({0.62f, 0.62f, 1});

    auto* controller = world.CreateObject("HomeScene")->AddComponent<HomeScene>();
    controller->UIs = ui;
    auto* play = scenekit::MakeButton(world, "PlayButton", "button_green", "Play", {0, -0.55f, 0},
                                      {2.6f, 0.95f}, ui, [controller] { controller->PlayHome(); });
    scenekit::TakeKeys(ui, play);
    controller->EndlessBTN =
        scenekit::MakeButton(world, "EndlessButton", "button_orange", "Endless", {0, -1.75f, 0},
                             {2.6f, 0.8f}, ui, [controller] { controller->StartEndlessMode(); });
    scenekit::MakeButton(world, "SettingsButton", "button_blue", "Settings", {-1.0f, -2.85f, 0},
                         {1.85f, 0.72f}, ui, [controller] { controller->ShowOptionMenu(); });
    controller->ShopBTN =
        scenekit::MakeButton(world, "ShopButton", "button_red", "Store", {1.0f, -2.85f, 0},
                             {1.85f, 0.72f}, ui, [controller] { controller->OpenStore(); });
    ui->AddComponent<Animator>()->Play("title_card_in");

    controller->PopupBackground = scenekit::MakePopupBlocker(world, "PopupBackground", 199);
    controller->options = BuildOptionMenu(world, [controller] { controller->HideOptionMenu(); });
    controller->OptionMenu = controller->options.menu;
    controller->shop = BuildCart(world, CartController::Scene::Home);
    BuildCoinBadge(world, ui, {1.75f, 4.4f, 0}, controller->shop, engine::RenderLayer::World,
                   [controller] { controller->OpenStore(); });
}
