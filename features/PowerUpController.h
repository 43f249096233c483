// The power panel beside the booster bar: a meter of points (0 to 20) and four powers bought with
// them, which hand over to the controller's PowerUp. From 10 points the bomb and wild powers are
// open, from 20 all four. Nothing in the game fills the meter yet, so the panel stays hidden:
// its opening button shows only while the meter allows a power.
#pragma once

#include "engine/SceneObject.h"

class IBoosterPlay;
namespace engine {
class Image;
class World;
}  // namespace engine

class PowerUpController : public engine::Component {
  public:
    engine::Image* PowerFiller = nullptr;
    engine::SceneObject* PowerButton = nullptr;
    engine::SceneObject* PowerUpSelectPanel = nullptr;
    engine::SceneObject* BtnBomb = nullptr;
    engine::SceneObject* BtnWild = nullptr;
    engine::SceneObject* BtnUpgradeArrow = nullptr;
    engine::SceneObject* BtnMoreTurn = nullptr;
    float progress = 0;
    bool gameplayStatePaused = false;
    // The play it acts on; set by the booster bar when the level starts.
    IBoosterPlay* gamePlayController = nullptr;

    static constexpr float FULL = 20.f;
    static constexpr float HALF = 10.f;

    // Builds the panel's look under `parent` and wires its buttons (bomb 0, wild 1, upgraded
    // arrow 2, more turns 3).
    static PowerUpController* Build(engine::World& world, engine::SceneObject* parent);

    // Shows the meter and opens the buttons it allows; nothing while the game is paused, all
    // closed once it has ended.
    void UpdatePower();
    void UpdateF();
    void ShowPowerPanel();
    void HidePowerPanel();
    void ChoosePower(int power);

  private:
    void SetOpen(engine::SceneObject* button, bool open);
};
