/*
 * Runs what surrounds a game in play: its start, the pause menu, the end menus and the way out.
 * Pausing and resuming share one toggle, PauseGame, which the menu actions reach through a short
 * delay guarded by _pauseQueued. Menus close in sequences that leave the old one active for half a
 * second while it hides. Once an exit sets _leaving, later exits, back presses and the pause for a
 * lost window are ignored. News for the level select scene is left in static fields, which outlive
 * this scene's objects.
 */
#include "scenes/GameSceneController.h"

#include "ads/MyAds.h"
#include "ads/MyLog.h"
#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/Bottle.h"
#include "features/TutorialController.h"
#include "play/GameManager.h"
#include "play/Scoring.h"
#include "scenes/BranchPairSetup.h"
#include "scenes/CartController.h"
#include "scenes/EndlessScene.h"
#include "scenes/LevelSelectController.h"
#include "scenes/LoadingSceneController.h"
#include "scenes/SceneKit.h"

namespace {

void PopupCue() {
    if (auto* audio = AudioClipManager::instance) audio->PopupApprear();
}

// A tutorial step that waits for the player keeps the pause menu shut.
bool TutorialHoldsPlay() {
    auto* t = TutorialController::instance;
    return t && (t->isWaitingClick || t->isWaitingTime || t->isWaitingSwap || t->FillLantern > 0 ||
                 t->isWaitingCoin);
}

}  // namespace

void GameSceneController::Start() {
    instance = this;
    canClickOutsdie = false;
    if (FadeObject && GameOptions::ReducedMotion())
        if (auto* anim = FadeObject->GetComponent<engine::Animator>())
            anim->speed = GameOptions::REDUCED_FADE_SPEED;
    if (gamePlayController) {
        // Handed over before StartGame, so the game knows the setting from its first step.
        gamePlayController->SceneRefs().reducedMotion = GameOptions::ReducedMotion();
        gamePlayController->StartGame();
    }
    // Clears what an earlier game left for the level select scene; LevelUnlocked sets both again
    // if this game opens a level.
    LevelSelectController::NewUnlockedLevel = -1;
    LevelSelectController::needUpdateMoveSquirrelIcon = false;
    Vorta::LogScreen("GameScene");
    Vorta::LogEvent(
        "level", GlobalData::gameMode == GlobalData::ENDLESS_MODE ? "endless_start" : "level_start",
        std::to_string(GlobalData::GetCurrentLevel()));
    if (auto* audio = AudioClipManager::instance) audio->PlayGameMusic();
}

// The check matters when a new controller has already taken over instance: the old one must not
// clear its successor's pointer.
void GameSceneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameSceneController::Update() {
    if (needShowFade) {
        needShowFade = false;
        if (FadeObject)
            if (auto* anim = FadeObject->GetComponent<engine::Animator>()) anim->Play("FadeOut");
    }
    if (engine::Input::BackKeyDown() && !Vorta::MyAds::FullScreenShowing()) UpdateBackClick();
    // A level in play waits for the player behind its pause menu while the window is away;
    // a level already paused, ended or behind a popup stays as it is.
    if (engine::Input::FocusLost()) PauseForAway();
}

// PauseGame is a toggle, so calling it on a paused level would resume it. A queued toggle is left
// alone for the same reason: pausing now would make the delayed call undo it.
void GameSceneController::PauseForAway() {
    if (_leaving || _pauseQueued || !gamePlayController || gamePlayController->GamePaused() ||
        (shop && shop->IsOpen()))
        return;
    PauseGame();
}

void GameSceneController::ShowGameScene() {
    if (!FadeObject) return;
    FadeObject->SetActive(true);
    if (auto* anim = FadeObject->GetComponent<engine::Animator>()) anim->Play("FadeIn");
}

bool GameSceneController::Shown(const engine::SceneObject* menu) const {
    return menu && menu->activeSelf();
}

// Closes one layer per press, with the settings tested before the pause menu. On the end menus,
// back means going home; with no menu or store open, it pauses.
void GameSceneController::UpdateBackClick() {
    if (_leaving) return;
    if (Shown(InviteMenu) || Shown(RateMenu)) return;  // neither is offered yet
    if (Shown(OptionMenu)) {
        CloseSetting();
    } else if (Shown(PauseMenu)) {
        ClosePause();
    } else if (Shown(LoseMenu) || Shown(WinMenu)) {
        GoToHomeScene();
    } else if (!shop || !shop->IsOpen()) {
        PauseGame();
    } else {
        shop->CloseTopPopup();
    }
}

// Pauses a running level and resumes a paused one. It does nothing before the start, after the end
// or while the tutorial waits.
void GameSceneController::PauseGame() {
    // Cleared before any early return, or a refused request would leave the pause and resume
    // buttons blocked.
    _pauseQueued = false;
    if (PauseButton) PauseButton->gameObject()->SetLocalScale({1, 1, 1});
    if (!gamePlayController) return;
    IScenePlay& play = *gamePlayController;
    if (!play.GameStarted() || play.GameEnded() || TutorialHoldsPlay()) return;
    if (play.GamePaused()) {
        // Play resumes at once, while the menu takes another half second to disappear.
        play.SetGamePaused(false);
        canClickOutsdie = false;
        StartSequence(HidePauseMenuLater());
        if (PauseButton) PauseButton->interactable = true;
        return;
    }
    PopupCue();
    play.SetGamePaused(true);
    // The resume button and a press outside the panel work however the menu was opened.
    canClickOutsdie = true;
    if (PopupBackground) PopupBackground->SetActive(true);
    scenekit::OpenPopup(PauseMenu);
    if (PauseButton) PauseButton->interactable = false;
}

engine::Sequence GameSceneController::HidePauseMenuLater() {
    scenekit::PlayHidePopup(PauseMenu);
    co_await engine::Wait(0.5f);
    // The player may pause again during the wait; hiding the menu then would leave the game paused
    // with nothing on screen to resume it.
    if (gamePlayController && gamePlayController->GamePaused()) co_return;  // opened again
    if (PauseMenu) PauseMenu->SetActive(false);
    if (PopupBackground) PopupBackground->SetActive(false);
}

// The 0.3 seconds leave time for the button's effect. Whether this pauses or resumes is decided
// when the wait ends, by the state at that moment.
engine::Sequence GameSceneController::PauseLater() {
    co_await engine::Wait(0.3f);
    PauseGame();
}

void GameSceneController::PauseButtonAction() {
    if (_pauseQueued) return;
    _pauseQueued = true;
    canClickOutsdie = true;
    if (PauseButton)
        if (auto* anim = PauseButton->gameObject()->GetComponent<engine::Animator>())
            anim->Play("ButtonEffect");
    StartSequence(PauseLater());
}

// canClickOutsdie drops once a resume is accepted, so further presses do nothing until the next
// pause raises it again.
void GameSceneController::ResumeButtonAction() {
    if (!canClickOutsdie || _pauseQueued) return;
    _pauseQueued = true;
    StartSequence(PauseLater());
    canClickOutsdie = false;
}

// Used by the back key. It skips the canClickOutsdie test but respects a queued toggle, so quick
// presses do not pause the game again.
void GameSceneController::ClosePause() {
    if (_pauseQueued) return;
    _pauseQueued = true;
    StartSequence(PauseLater());
    if (PauseButton) PauseButton->gameObject()->SetLocalScale({1, 1, 1});
}

void GameSceneController::ClosePauseIfClickOutside() {
    if (!Shown(PauseMenu) || Shown(OptionMenu) || !canClickOutsdie) return;
    ResumeButtonAction();
}

void GameSceneController::OpenSetting() {
    if (!Shown(PauseMenu) || Shown(OptionMenu)) return;
    StartSequence(SwapPopups(PauseMenu, OptionMenu));
}

void GameSceneController::CloseSetting() {
    if (!Shown(OptionMenu)) return;
    StartSequence(SwapPopups(OptionMenu, PauseMenu));
}

// The pause state is not touched, so the game stays paused while the pause and settings menus
// change places.
engine::Sequence GameSceneController::SwapPopups(engine::SceneObject* from,
                                                 engine::SceneObject* to) {
    scenekit::PlayHidePopup(from);
    co_await engine::Wait(0.5f);
    if (from) from->SetActive(false);
    PopupCue();
    scenekit::OpenPopup(to);
}

void GameSceneController::SetPauseInteractable(bool interactable) {
    if (PauseButton) PauseButton->interactable = interactable;
}

void GameSceneController::ShowWinMenu() {
    if (PopupBackground) PopupBackground->SetActive(true);
    scenekit::OpenPopup(WinMenu);
}

void GameSceneController::ShowLoseMenu() {
    if (PopupBackground) PopupBackground->SetActive(true);
    // Without a GameManager the result shows zeros, so the player still gets a popup with a way
    // out.
    if (EndlessResult && GlobalData::gameMode == GlobalData::ENDLESS_MODE) {
        const GameManager* gm = GameManager::currentInstance;
        EndlessResult->Show(gm ? gm->CurrentScore : 0, gm ? gm->CurrentHighScore : 0);
        return;
    }
    scenekit::OpenPopup(LoseMenu);
}

void GameSceneController::LevelUnlocked(int level) {
    LevelSelectController::NewUnlockedLevel = level;
    LevelSelectController::needUpdateMoveSquirrelIcon = true;
}

void GameSceneController::RestartLevel() {
    if (_leaving) return;
    _leaving = true;
    LoadingSceneController::AsyncLoadScene("GameScene", true);
}

void GameSceneController::NextLevel() {
    if (GlobalData::gameMode != GlobalData::PUZZLE_MODE || _leaving) return;
    // On the last level the clamp makes next the current level, so no number past the end is
    // looked up.
    const int next = std::min(GlobalData::GetCurrentLevel() + 1, Scoring::LAST_LEVEL);
    if (!GlobalData::IsLevelPlayable(next)) {
        if (NextLevelNotice) scenekit::OpenPopup(NextLevelNotice);
        return;
    }
    // These requests are set before leaving, since this controller goes away with its scene. The
    // mode is puzzle here, so GoToHomeScene heads for "LevelSelect".
    LevelSelectController::NeedUpdateTouchInput = true;
    LevelSelectController::ShowPlayDialog(next);
    Bottle::isShowed = false;
    Bottle::lastLevel = GlobalData::GetCurrentLevel();
    GoToHomeScene();
}

void GameSceneController::GoToHomeScene() {
    if (_leaving) return;
    _leaving = true;
    // Picked up by the next Update, which plays the fade once and clears the flag.
    needShowFade = true;
    BranchPairSetup::ResetAllValue();
    const bool puzzle = GlobalData::gameMode == GlobalData::PUZZLE_MODE;
    if (puzzle) LevelSelectController::NeedUpdateTouchInput = true;
    const char* target = puzzle ? "LevelSelect" : "HomeScene";
    // A world made of the game scene alone (the headless drivers) plays the level again.
    world().LoadScene(world().HasScene(target) ? target : "GameScene");
}
