// The game scene's controls around play: starts the level when the scene starts, fades the scene
// in, shows the win and lose menus, and leaves the scene to restart the level or play the next.
// The pause and settings menus and the back key's popups come with the scene's menus; until then
// the back key opens nothing (and says so once in the debug log).
#pragma once

#include "engine/SceneObject.h"
#include "play/ScenePlay.h"

namespace engine {
class Button;
}
class CartController;
class EndlessResultPopup;

// Play reaches the scene through ISceneControls.
class GameSceneController : public engine::Component, public ISceneControls {
  public:
    static inline GameSceneController* instance = nullptr;
    static inline bool needShowFade = false;

    IScenePlay* gamePlayController = nullptr;
    engine::SceneObject* FadeObject = nullptr;
    CartController* shop = nullptr;
    engine::SceneObject* PauseMenu = nullptr;
    engine::SceneObject* WinMenu = nullptr;
    engine::SceneObject* LoseMenu = nullptr;
    engine::SceneObject* OptionMenu = nullptr;
    engine::SceneObject* RateMenu = nullptr;
    engine::SceneObject* InviteMenu = nullptr;
    engine::SceneObject* PopupBackground = nullptr;
    engine::Button* PauseButton = nullptr;
    engine::Button* ResumeButton = nullptr;
    // Shown on the win menu when "Next" finds no following level to play yet.
    engine::SceneObject* NextLevelNotice = nullptr;
    // Ends an endless game in place of the lose menu.
    EndlessResultPopup* EndlessResult = nullptr;
    bool canClickOutsdie = false;

    // Start begins the level; Update plays a pending fade and answers the back key.
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Called by the play controller once the board has loaded.
    void ShowGameScene() override;
    void UpdateBackClick();
    void SetPauseInteractable(bool interactable) override;
    void ShowWinMenu() override;
    void ShowLoseMenu() override;
    // Tells the map (LevelSelectController) to move its marker to `level`.
    void LevelUnlocked(int level) override;
    void RestartLevel();
    // Opens the following level; when it has no level file yet, says so on the win menu and
    // stays.
    void NextLevel();
    void GoToHomeScene();
};
