// The game scene's controls around play: starts the level when the scene starts, fades the scene
// in, runs the pause menu and the settings popup, shows the win and lose menus, answers the back
// key by what is open, and leaves the scene to restart the level, play the next or go back to
// the map (or home, in endless mode).
#pragma once

#include "engine/SceneObject.h"
#include "play/ScenePlay.h"
#include "scenes/OptionMenu.h"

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
    OptionMenuLook options;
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

    // Opens the pause menu, or closes it when it is open; refused outside a running level and
    // while a tutorial step waits for the player.
    void PauseGame();
    // The window lost the player's focus: pauses a level in play (PauseGame's own rules), and
    // nothing else.
    void PauseForAway();
    void PauseButtonAction();
    void ResumeButtonAction();
    void ClosePause();
    // A press outside the pause panel resumes the level.
    void ClosePauseIfClickOutside();
    void OpenSetting();
    void CloseSetting();
    void RestartLevel();
    // Back to the map with the next level's play dialog queued; when that level has no level
    // file yet, says so on the win menu and stays.
    void NextLevel();
    void GoToHomeScene();

    bool Shown(const engine::SceneObject* menu) const;

  private:
    engine::Sequence PauseLater();
    engine::Sequence HidePauseMenuLater();
    engine::Sequence SwapPopups(engine::SceneObject* from, engine::SceneObject* to);
    bool _pauseQueued = false;
    bool _leaving = false;
};
