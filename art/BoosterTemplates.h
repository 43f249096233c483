// The looks of the booster bar: the plate along the bottom of the screen, one round button per
// booster with its icon, count badge, purchase badge ("+") and count text, the barrel of the
// launcher's third slot, the small power panel, and the clips they play ("BoosterUsed",
// "BarrelAppear"). Every button is at least 48 px square at the 480 x 800 reference screen.
#pragma once

#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/World.h"

namespace BoosterTemplates {

// Registers the clips once per set of engine services; later calls do nothing.
void Register();

// Sorting orders on the overlay: the plate under the buttons, the badges and text above them.
inline constexpr int ORDER_BAR = 90;
// One button's size in world units (0.62 units are 50 px at the reference screen).
inline constexpr float BUTTON_SIZE = 0.62f;
// The strip along the bottom of the screen that the bar lays its shown buttons out in, between
// the launcher's counter and the right edge, under the cat.
inline constexpr float BAR_LEFT = -0.84f;
inline constexpr float BAR_RIGHT = 2.96f;
inline constexpr float BAR_Y = -4.64f;

// The sprite of the barrel while super swap is on; before, the barrel shows nothing.
inline constexpr const char* BARREL_ACTIVE = "barrel_superswap";
inline constexpr const char* BARREL_IDLE = "transparent";

// The bar: an empty object at the bar's centre with the plate ("Panel") as its first child.
engine::SceneObject* BuildBar(engine::World& world, engine::SceneObject* parent);
// A booster button named `name` under the bar with an engine::Button of the button's size and,
// in this order, the children "Icon" (the `icon` sprite), "CountBadge", "BuyBadge" and "Count"
// (a text).
engine::SceneObject* BuildButton(engine::World& world, engine::SceneObject* bar,
                                 const std::string& name, const std::string& icon);
// Lays `shown` out side by side along the bar's strip, in order, and fits the plate to them.
void Arrange(engine::SceneObject* bar, const std::vector<engine::SceneObject*>& shown);
// How a button looks when it takes taps and when it does not (greyed).
void ShowInteractable(engine::SceneObject* button, bool interactable);

// The third slot's barrel under `slot` (world layer, behind the bubble it holds).
engine::SceneObject* BuildBarrel(engine::World& world, engine::SceneObject* slot);

// The power panel: a small opening button, the meter beside it and the panel of four power
// buttons, all hidden until the meter allows a power.
struct PowerPanelLook {
    engine::SceneObject* root = nullptr;
    engine::SceneObject* filler = nullptr;  // carries the meter's engine::Image
    engine::SceneObject* openButton = nullptr;
    engine::SceneObject* panel = nullptr;
    std::vector<engine::SceneObject*> powerButtons;  // bomb, wild, upgraded arrow, more turns
};
PowerPanelLook BuildPowerPanel(engine::World& world, engine::SceneObject* parent);

}  // namespace BoosterTemplates
