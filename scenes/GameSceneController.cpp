#include "scenes/GameSceneController.h"

#include "audio/AudioClipManager.h"
#include "data/GlobalData.h"
#include "engine/Animation.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "play/GameManager.h"
#include "play/Scoring.h"
#include "scenes/EndlessScene.h"
#include "scenes/LevelSelectController.h"

namespace {

void OpenPopup(engine::SceneObject* popup) {
    if (!popup) return;
    popup->SetActive(true);
    if (auto* anim = popup->GetComponent<engine::Animator>()) anim->Play("OpenCoinPopup");
}

}  // namespace

void GameSceneController::Start() {
    instance = this;
    canClickOutsdie = false;
    if (gamePlayController) gamePlayController->StartGame();
    LevelSelectController::NewUnlockedLevel = -1;
    LevelSelectController::needUpdateMoveSquirrelIcon = false;
    if (auto* audio = AudioClipManager::instance) audio->PlayGameMusic();
}

void GameSceneController::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void GameSceneController::Update() {
    if (needShowFade) {
        needShowFade = false;
        if (FadeObject)
            if (auto* anim = FadeObject->GetComponent<engine::Animator>()) anim->Play("FadeOut");
    }
    if (engine::Input::BackKeyDown()) UpdateBackClick();
}

void GameSceneController::ShowGameScene() {
    if (!FadeObject) return;
    FadeObject->SetActive(true);
    if (auto* anim = FadeObject->GetComponent<engine::Animator>()) anim->Play("FadeIn");
}

void GameSceneController::UpdateBackClick() {
    // The pause menu, the settings and the store's popups are what the back key closes or
    // opens; none of them exists in the scene yet.
    engine::Log::DebugOnce("Not built yet: GameSceneController::UpdateBackClick (no menus)");
}

void GameSceneController::SetPauseInteractable(bool interactable) {
    if (PauseButton) PauseButton->interactable = interactable;
}

void GameSceneController::ShowWinMenu() {
    if (PopupBackground) PopupBackground->SetActive(true);
    OpenPopup(WinMenu);
}

void GameSceneController::ShowLoseMenu() {
    if (PopupBackground) PopupBackground->SetActive(true);
    if (EndlessResult && GlobalData::gameMode == GlobalData::ENDLESS_MODE) {
        const GameManager* gm = GameManager::currentInstance;
        EndlessResult->Show(gm ? gm->CurrentScore : 0, gm ? gm->CurrentHighScore : 0);
        return;
    }
    OpenPopup(LoseMenu);
}

void GameSceneController::LevelUnlocked(int level) {
    LevelSelectController::NewUnlockedLevel = level;
    LevelSelectController::needUpdateMoveSquirrelIcon = true;
}

void GameSceneController::RestartLevel() {
    gameObject()->world().LoadScene("GameScene");
}

void GameSceneController::NextLevel() {
    if (GlobalData::gameMode != GlobalData::PUZZLE_MODE) return;
    const int next = GlobalData::GetCurrentLevel() + 1;
    if (next > Scoring::LAST_LEVEL) {
        GoToHomeScene();
        return;
    }
    if (!GlobalData::IsLevelPlayable(next)) {
        if (NextLevelNotice) {
            NextLevelNotice->SetActive(true);
            if (auto* anim = NextLevelNotice->GetComponent<engine::Animator>())
                anim->Play("OpenCoinPopup");
        }
        return;
    }
    GlobalData::SetCurrentLevel(next);
    gameObject()->world().LoadScene("GameScene");
}

void GameSceneController::GoToHomeScene() {
    needShowFade = true;
    auto& w = gameObject()->world();
    w.LoadScene(w.HasScene("HomeScene") ? "HomeScene" : "GameScene");
}
