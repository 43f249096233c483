// Builds a scene's store: the CartController on an object of its own and, under its cart object,
// the booster store, the free-coin popup, the not-enough-coins warning, the offer of one item and,
// in the game scene, the ten-extra-bubbles offer and its confirmation.
#pragma once

#include <functional>

#include "engine/Render.h"
#include "scenes/CartController.h"

CartController* BuildCart(engine::World& world, CartController::Scene scene);

// The balance on a badge with a "+" that opens the store: a coin label the cart keeps up to date.
engine::Button* BuildCoinBadge(engine::World& world, engine::SceneObject* parent,
                               engine::Vector3 at, CartController* cart, engine::RenderLayer layer,
                               std::function<void()> openStore);
