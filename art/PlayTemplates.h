// The looks of play: the launcher cat with its named moods and throws, the kid with its idle
// and flight, the aiming arrow, the HUD, the banners (ready-go, ten left, kid saved), the fade,
// the end popups, and the clips they play. Every clip eases; nothing pops in without one.
#pragma once

#include <functional>
#include <string>

#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace PlayTemplates {

// Registers the clips and templates of play once per set of engine services; later calls do
// nothing. The "Kid" template, which carries the kid's script, is registered by features from
// BuildKid.
void Register();

// Sorting orders of play's layers (bubbles are 9-12).
inline constexpr int ORDER_LAUNCHER = 20;
inline constexpr int ORDER_CAT = 40;
inline constexpr int ORDER_FREE_KID = 60;
inline constexpr int ORDER_HUD = 100;
inline constexpr int ORDER_BANNER = 150;
inline constexpr int ORDER_POPUP = 200;
inline constexpr int ORDER_FADE = 300;

// The launcher cat: a rig of body, tail, head (eyes, mouth) and paw, with an Animator that knows
// "dung im1".."dung im3", "lolang1".."lolang3", "nem1".."nem3", "nem-lolang1".."nem-lolang3",
// "thua" and "thang".
engine::SceneObject* BuildLauncherCat(engine::World& world, engine::SceneObject* parent);
// The look of a kid: a child "InBubble" (seen while held) and a child "Free" (the freed kid that
// idles and flies, hidden until released), each with its own Animator.
engine::SceneObject* BuildKid(engine::World& world, engine::SceneObject* parent);

// The shower of sparkles and confetti over the field while a level is being won, on the
// overlay, hidden until its Animator plays "CelebrationShower". The win popup's stars burst
// through the "PopupStarBurst" template.
engine::SceneObject* BuildCelebration(engine::World& world);

// The main aiming arrow at `start`: the arrow object, its dots' container and its extension,
// turned straight up. Play puts the arrow's script on `arrow`.
struct ArrowLook {
    engine::SceneObject* arrow = nullptr;
    engine::SceneObject* parts = nullptr;
    engine::SceneObject* extender = nullptr;
};
ArrowLook BuildArrow(engine::World& world, engine::SceneObject* parent, engine::SceneObject* start);
// A banner on the overlay with a text and an Animator whose clip shows and hides it.
engine::SceneObject* BuildBanner(engine::World& world, const std::string& name,
                                 const std::string& text, engine::Vector3 position);
// A button of the end popups: a coloured plate with an icon and a caption.
engine::SceneObject* BuildButton(engine::World& world, engine::SceneObject* parent,
                                 const std::string& name, const std::string& plate,
                                 const std::string& icon, const std::string& caption,
                                 engine::Vector3 position, std::function<void()> onClick);

}  // namespace PlayTemplates
