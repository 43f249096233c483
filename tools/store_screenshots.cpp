// Renders the store and the house ads as a player sees them, through the real window path (run
// it with SDL_VIDEODRIVER=offscreen or under Xvfb): the booster store of the home scene, the
// extra-bubbles offer of a lost level, the house interstitial with its close button and the
// rewarded card in the middle of its countdown.
// Usage: lantern-store-screenshots [OUTPUT_FOLDER] (default: docs/ of the source tree).
#include <filesystem>
#include <iostream>

#include "ads/MyAds.h"
#include "ads/MySdkManager.h"
#include "app/session/PlaySession.h"
#include "data/GlobalData.h"
#include "economy/CoinManager.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "engine/World.h"
#include "platform/sdl/SdlPlatform.h"
#include "scenes/CartController.h"
#include "scenes/HomeScene.h"
#include "scenes/SceneRegistry.h"

namespace {

void Ticks(engine::World& world, int n) {
    for (int i = 0; i < n; ++i) world.Tick({});
}

}  // namespace

int main(int argc, char** argv) {
    const std::string out = argc > 1 ? argv[1] : LR_SOURCE_DIR "/docs";
    const std::string data =
        (std::filesystem::temp_directory_path() / "lantern-store-screenshots").string();
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data);
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    engine::Screen::SetSize(480, 800);
    auto window = platform::SdlPlatform::Create();
    if (!window) return 1;
    auto& settings = engine::SettingsStore::Instance();
    settings.SetInt(CoinManager::KEY_COIN, 75);
    settings.SetInt("rainbow", 2);
    settings.SetInt("superswap", 1);

    engine::DrawList frame;
    bool ok = true;
    auto snap = [&](engine::World& world, const std::string& name) {
        world.BuildDrawList(frame);
        window->Present(frame);
        ok = window->SaveScreenshot(out + "/" + name) && ok;
    };

    {
        engine::World world;
        RegisterGameScenes(world);
        Vorta::MySdkManager::Create(world);
        world.LoadScene("HomeScene");
        Ticks(world, 70);
        HomeScene::home->OpenStore();
        Ticks(world, 40);
        snap(world, "store.png");
        HomeScene::home->shop->CloseStorePopup();
        Ticks(world, 40);

        Vorta::MyAds* ads = Vorta::MySdkManager::Ads();
        ads->interAdsCallCountdown = 1;
        ads->ShowInterstitialAds();
        Ticks(world, 130);
        snap(world, "house-interstitial.png");
        world.Find("HouseInterstitial")->Find("Close")->GetComponent<engine::Button>()->onClick();
        Ticks(world, 2);
        HomeScene::home->shop->ShowFreeCoinPopup(3);
        Ticks(world, 40);
        snap(world, "free-coins.png");
        HomeScene::home->shop->ShowVideoCharBoot();
        Ticks(world, 150);
        snap(world, "house-rewarded.png");
    }

    // Level 1 with a single bubble: lost with its first shot, then the offer of ten more.
    GlobalData::LoadLevelData();
    MapData one = *GlobalData::FindLevel(1);
    one.moves = 1;
    PlaySession lost(1, 3, one);
    CartController::instance->declinesOffers = false;
    lost.WaitForStart();
    lost.PlayShot(90);
    lost.RunUntil([] { return CartController::instance->IsOpen(); }, 3000);
    lost.RunUntil([] { return false; }, 40);
    snap(lost.world(), "extra-bubbles-offer.png");
    std::cout << "store screenshots in " << out << "\n";
    return ok ? 0 : 1;
}
