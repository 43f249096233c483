// Every static of the game that outlives a scene, in one list, with one reset that puts each
// back to the value it had when the program started. The engine runs it when the last World
// ends and the test suite before each test, so no run sees what an earlier one left behind.
// A new static instance field is added to this list in the same change that adds it.
#include <functional>
#include <vector>

#include "ads/MySdkManager.h"
#include "art/BubblePrefabManager.h"
#include "audio/AudioClipManager.h"
#include "audio/GameAudioSetting.h"
#include "board/BubbleBoard.h"
#include "data/GlobalData.h"
#include "engine/Services.h"
#include "features/BirdFly.h"
#include "features/Bottle.h"
#include "features/Bubble.h"
#include "features/Effect.h"
#include "features/TutorialController.h"
#include "persistence/Cryptor.h"
#include "persistence/WinRecord.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "play/GameplayScaler.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/CartController.h"
#include "scenes/GameSceneController.h"
#include "scenes/HomeScene.h"
#include "scenes/LevelSelectController.h"
#include "scenes/LoadingSceneController.h"

namespace {

class FirstValues {
  public:
    // Remembers the field's value now, before main, as the one to go back to.
    template <typename T>
    FirstValues& Keep(T& field) {
        _resets.push_back([&field, first = field] { field = first; });
        return *this;
    }
    void Reset() const {
        for (auto& reset : _resets) reset();
    }

  private:
    std::vector<std::function<void()>> _resets;
};

FirstValues& GameStatics() {
    static FirstValues statics = [] {
        FirstValues v;
        using Cryptor = Vorta::Cryptor::SimpleEncryptDecrypt;
        using GC = GameplayController;
        // Level data and what the map and home scene hand to the game scene.
        v.Keep(GlobalData::PreloadedMapData)
            .Keep(GlobalData::DataLoaded)
            .Keep(GlobalData::Level)
            .Keep(GlobalData::gameMode)
            .Keep(GlobalData::lstTutorial)
            .Keep(GlobalData::REDUCED_VERSION)
            .Keep(GlobalData::nativeLoaded);
        // Play: the controller, its walls and delays, the level record, aiming, scaling.
        v.Keep(GC::Instance)
            .Keep(GC::scaleRate)
            .Keep(GC::WinStreak)
            .Keep(GC::LeftWall)
            .Keep(GC::RightWall)
            .Keep(GC::TopWall)
            .Keep(GC::BotWall)
            .Keep(GC::BotLimit)
            .Keep(GC::TopLimit)
            .Keep(GC::EXECUTE_DELAY_TIME)
            .Keep(GC::DROP_DELAY_TIME)
            .Keep(GC::WAIT_TO_KILL)
            .Keep(GC::needWait)
            .Keep(GC::LevelOverride)
            .Keep(GameManager::currentInstance)
            .Keep(ArrowController::punchPosition)
            .Keep(ArrowController::anglee)
            .Keep(GameplayScaler::BASE_WIDTH)
            .Keep(GameplayScaler::BASE_HEIGHT);
        // The board and its bubbles.
        v.Keep(BubbleBoard::needUpdateMoving)
            .Keep(BubbleBoard::isMeetAnyBubble)
            .Keep(Bubble::BUBBLE_RADIUS)
            .Keep(Bubble::BUBBLE_COLLIDE_RADIUS)
            .Keep(Bubble::BUBBLE_SCALE)
            .Keep(BubblePrefabManager::_instance);
        // Features, scenes, store and sound.
        v.Keep(Effect::instance)
            .Keep(BirdFly::instance)
            .Keep(TutorialController::instance)
            .Keep(TutorialController::tutorialsOff)
            .Keep(Bottle::isShowed)
            .Keep(Bottle::lastLevel)
            .Keep(LevelSelectController::NewUnlockedLevel)
            .Keep(LevelSelectController::needUpdateMoveSquirrelIcon)
            .Keep(LevelSelectController::NeedUpdateTouchInput)
            .Keep(LevelSelectController::instance)
            .Keep(LevelSelectController::FinishedSetup)
            .Keep(LevelSelectController::StarCounter)
            .Keep(LevelSelectController::needUpdateStarCounterDisplay)
            .Keep(LevelSelectController::QueuedLevel)
            .Keep(LevelSelectController::QueuedStar)
            .Keep(LevelSelectController::needShowPlayDialog)
            .Keep(LevelSelectController::LastVisit)
            .Keep(LevelSelectController::LastVisitLoc)
            .Keep(LevelSelectController::CurrentID)
            .Keep(LevelSelectController::HighestLevel)
            .Keep(LevelSelectController::HighestButton)
            .Keep(LevelSelectController::newButtonPos)
            .Keep(LevelSelectController::newButtonID)
            .Keep(LevelSelectController::LastButtonPos)
            .Keep(LevelSelectController::needPlayFadeIn)
            .Keep(BranchPairSetup::BtnCounter)
            .Keep(BranchPairSetup::LoadCounter)
            .Keep(BranchPairSetup::allAvailableButtonViewed)
            .Keep(LoadingSceneController::NextSceneName)
            .Keep(LoadingSceneController::NeedGraphic)
            .Keep(HomeScene::EnterFirstTime)
            .Keep(HomeScene::home)
            .Keep(GameSceneController::instance)
            .Keep(GameSceneController::needShowFade)
            .Keep(CartController::instance)
            .Keep(AudioClipManager::instance)
            .Keep(AudioClipManager::isSound)
            .Keep(AudioClipManager::isMusic)
            .Keep(GameAudioSetting::instance)
            .Keep(GameAudioSetting::SoundEnabling)
            .Keep(GameAudioSetting::MusicEnabling);
        // The SDK's text scrambler.
        v.Keep(Cryptor::tempTextBegin)
            .Keep(Cryptor::tempTextEndLength)
            .Keep(Cryptor::tempTextList)
            .Keep(Cryptor::deep);
        // The SDK layer: its one manager and the settings a new one starts from.
        v.Keep(Vorta::MySdkManager::me).Keep(Vorta::MySdkManager::settings);
        // The test hook inside storing a win.
        v.Keep(WinRecord::checkpoint);
        return v;
    }();
    return statics;
}

}  // namespace

// Registers the reset before main. The build asks the linker for this symbol, so the list is
// part of every program that links the game library even though nothing calls it by name.
extern "C" const bool lantern_game_statics_registered = [] {
    GameStatics();
    engine::StaticState::Register([] { GameStatics().Reset(); });
    return true;
}();
