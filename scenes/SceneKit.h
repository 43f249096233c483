// Small builders the scenes share: the camera, the evening backdrop, sprites and text.
#pragma once

#include <string>

#include "engine/Render.h"
#include "engine/World.h"

namespace scenekit {

engine::Camera* MakeCamera(engine::World& world);
// The warm evening sky over the lantern-lit village, filling the play field.
engine::SceneObject* MakeBackdrop(engine::World& world);
engine::SceneObject* MakeSprite(engine::World& world, const std::string& name,
                                const std::string& sprite, engine::Vector3 position,
                                engine::SceneObject* parent = nullptr, int sortingOrder = 0,
                                engine::RenderLayer layer = engine::RenderLayer::World);
engine::SceneObject* MakeText(engine::World& world, const std::string& name,
                              const std::string& text, float size, engine::Vector3 position,
                              engine::SceneObject* parent = nullptr,
                              engine::Color color = engine::Color::White(), int sortingOrder = 20,
                              engine::RenderLayer layer = engine::RenderLayer::World);
// "Lantern Rescue" on its decorative plate.
engine::SceneObject* MakeTitle(engine::World& world, engine::SceneObject* parent,
                               engine::Vector3 position);
// Registers the clips the scenes play ("title_card_in", "lantern_rise", "OpenCoinPopup", ...).
void RegisterSceneClips();

}  // namespace scenekit
