// The home scene: the title screen with the game's name and its play button. The back key with
// nothing open quits.
#pragma once

#include "engine/SceneObject.h"

class HomeScene : public engine::Component {
  public:
    static inline HomeScene* home = nullptr;

    void Awake() override { home = this; }
    void OnDestroy() override {
        if (home == this) home = nullptr;
    }
    // Start loads the level catalogue and the tutorial list once per run.
    void Start() override;
    void Update() override;

    // Starts the newest unlocked level that has a level file (level 1 on a fresh installation).
    void PlayHome();
    // Starts an endless game at its first stage, straight into the game scene.
    void StartEndlessMode();
    void BackPress();
};

void BuildHomeScene(engine::World& world);
