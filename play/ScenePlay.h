// How the game scene and play meet. The scene builds the objects play works with and hands them
// over in PlaySceneRefs; its controller starts the level through IScenePlay. Play answers the
// scene through ISceneControls, which the scene controller implements, so play never includes
// scenes.
#pragma once

#include <array>
#include <vector>

namespace engine {
class SceneObject;
class Text;
class Image;
class Animator;
class Collider2D;
}  // namespace engine

class ArrowController;
class Bottle;
class BoosterManager;
class MovingQueue;

// What play asks of the game scene.
class ISceneControls {
  public:
    // The board has built its bubbles: the scene fades in.
    virtual void ShowGameScene() = 0;
    // The pause button takes clicks only while a level is being played.
    virtual void SetPauseInteractable(bool interactable) = 0;
    // The end popups of the level.
    virtual void ShowWinMenu() = 0;
    virtual void ShowLoseMenu() = 0;
    // A won level unlocked `level`: the map moves its marker there when it is next shown.
    virtual void LevelUnlocked(int level) = 0;

  protected:
    ~ISceneControls() = default;
};

// The scene objects and features play works with, made by the scene builder (null where the
// scene has none).
struct PlaySceneRefs {
    // The launcher: its three slots, the aiming and swap areas, the cat, the arrow, the counter.
    engine::SceneObject* LoadedPosition = nullptr;
    engine::SceneObject* WaitingPosition = nullptr;
    engine::SceneObject* PosWaitingPosition = nullptr;
    engine::SceneObject* BoardAttachPoint = nullptr;
    engine::Collider2D* touchableArea = nullptr;
    engine::Collider2D* swapBubbleArea = nullptr;
    engine::Animator* skeAnim = nullptr;
    ArrowController* _shootArrow = nullptr;
    engine::Text* txtRemain = nullptr;
    // The HUD: level, score, the kid counter and the star bar.
    std::vector<engine::Text*> txtLevelLabels;
    engine::Text* txtScore = nullptr;
    engine::SceneObject* CFP = nullptr;
    engine::Text* txtTarget = nullptr;
    engine::Image* Starbar = nullptr;
    // Endless mode only: the best endless score beside the score.
    engine::Text* txtBestScore = nullptr;
    std::array<engine::SceneObject*, 3> StarTargetFlags{};
    std::array<engine::SceneObject*, 3> StarDisplayGame{};
    engine::SceneObject* Particle = nullptr;
    // Banners, the combo display and the end of the level.
    engine::SceneObject* ReadyGoText = nullptr;
    engine::SceneObject* _10moveLeft = nullptr;
    engine::SceneObject* ComboDisplayer = nullptr;
    engine::Text* ComboNumText = nullptr;
    engine::Animator* FairyAnimator = nullptr;
    MovingQueue* MoveControl = nullptr;
    engine::Animator* FinishGameAnimator = nullptr;
    // The look of a win on the field: the shower and the score counting under "Well done!".
    engine::Animator* Celebration = nullptr;
    engine::Text* txtWinTally = nullptr;
    // The win menu's stars, score and coins.
    std::array<engine::SceneObject*, 3> StarDisplay{};
    engine::Text* txtWinScore = nullptr;
    engine::Text* coinNumber = nullptr;
    // The lantern panel, the booster bar and the scene controller.
    Bottle* bottles = nullptr;
    BoosterManager* booster = nullptr;
    ISceneControls* gameSceneController = nullptr;
    // The player's reduced-motion setting: the intro jumps to the board instead of panning.
    bool reducedMotion = false;
};

// Play as the game scene sees it.
class IScenePlay {
  public:
    // Called once by the scene controller when the game scene starts: prepares the level.
    virtual void StartGame() = 0;
    // Where the scene builder puts the objects it made for play.
    virtual PlaySceneRefs& SceneRefs() = 0;
    // The level's phase, which the pause menu and the back key go by.
    virtual bool GameStarted() const = 0;
    virtual bool GameEnded() const = 0;
    virtual bool GamePaused() const = 0;
    // The pause menu holds play: no aiming or shooting while paused.
    virtual void SetGamePaused(bool paused) = 0;
    // What the store sells into play: more bubbles in the queue, a lantern filled (colour 0 blue,
    // 1 red, 2 yellow, 3 green).
    virtual void Add10ExtraShoot(int addNumber) = 0;
    virtual void UpdateBottleStatus(int bubbleType, bool isForced) = 0;

  protected:
    ~IScenePlay() = default;
};

// Adds the gameplay controller to the game scene's root object.
IScenePlay* AddGameplay(engine::SceneObject* root);
