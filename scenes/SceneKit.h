// Small builders the scenes share: the camera, the evening backdrop, sprites and text.
#pragma once

#include <functional>
#include <string>

#include "engine/Focus.h"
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
// A tap target on a coloured plate with a caption: the plate's size is also its hit area.
engine::Button* MakeButton(engine::World& world, const std::string& name, const std::string& plate,
                           const std::string& caption, engine::Vector3 position,
                           engine::Vector2 size, engine::SceneObject* parent,
                           std::function<void()> onClick, int sortingOrder = 30,
                           engine::RenderLayer layer = engine::RenderLayer::World);
// A full-screen dimmed backdrop on the overlay that swallows taps meant for what lies behind a
// popup; hidden until the popup shows it.
engine::SceneObject* MakePopupBlocker(engine::World& world, const std::string& name,
                                      int sortingOrder);
// "Lantern Rescue" on its decorative plate.
engine::SceneObject* MakeTitle(engine::World& world, engine::SceneObject* parent,
                               engine::Vector3 position);
// Shows a popup and plays "OpenCoinPopup" on it, as every popup of the game opens. The popup
// takes the keys while it is up (a focus scope over its buttons).
void OpenPopup(engine::SceneObject* popup);
// Makes `root`'s buttons reachable by keys while it is active (once), the ring starting on
// `first` when given.
engine::FocusScope* TakeKeys(engine::SceneObject* root, engine::Button* first = nullptr);
// Plays "HideCoinPopup" on a popup; the caller hides it 0.55 s later. From now on its buttons
// take no keys.
void PlayHidePopup(engine::SceneObject* popup);
inline constexpr float POPUP_HIDE_TIME = 0.55f;
// Registers the clips the scenes play ("title_card_in", "lantern_rise", "OpenCoinPopup", ...).
void RegisterSceneClips();

}  // namespace scenekit
