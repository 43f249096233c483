// What the game scene adds in endless mode: the board's template, the heads-up display with the
// best endless score in place of the kid counter and the star bar, and the result popup that
// ends an endless game (score, best, "Retry", "Home").
#pragma once

#include "engine/SceneObject.h"
#include "engine/World.h"

struct PlaySceneRefs;
class GameSceneController;
namespace engine {
class Text;
}

// The end of an endless game: the score and the best endless score.
class EndlessResultPopup : public engine::Component {
  public:
    engine::Text* txtScore = nullptr;
    engine::Text* txtBest = nullptr;
    // Shows the popup with a score and the best score (which already counts this one).
    void Show(int score, int best);
};

namespace endless_scene {

// Registers "BubbleBoardEndless": the endless board, one cell pitch in from the left wall.
void RegisterBoard();
// Turns the built HUD into the endless one: no kid counter, star bar or bubble counter, and the
// best endless score on the right.
void BuildHud(engine::World& world, PlaySceneRefs* gc);
EndlessResultPopup* BuildResultPopup(engine::World& world, GameSceneController* scene);

}  // namespace endless_scene
