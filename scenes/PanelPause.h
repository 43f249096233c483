// Watches presses while the pause panel is up: a press outside the panel resumes the level.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

class GameSceneController;

class PanelPause : public engine::Component {
  public:
    engine::SceneObject* panel = nullptr;
    engine::Vector2 panelSize{4.f, 5.f};
    GameSceneController* scene = nullptr;

    // Each tick: a press that lands outside the shown panel tells the scene's controller.
    void Update() override;
};

// Builds the game scene's pause button (bottom left, beside the launcher), the pause menu
// (resume, restart, home, settings) and the settings popup, wired to the scene's controller.
void BuildGameSceneMenus(engine::World& world, GameSceneController* scene);
