// The visual templates of every bubble kind, their overlays and the effects of their endings,
// with the named clips they play ("Touched", "Burst", "Break", "LockBreak", "IceBreak",
// "DeathExplose", "Fade", "smoke_bubble_fade_out"). Sizes follow the board: a body is 0.6 units
// wide at scale 1, so that at BUBBLE_SCALE = R / 0.6 it spans one cell pitch.
#pragma once

#include <array>

#include "engine/World.h"

namespace BubbleTemplates {

// Registers the templates and clips once per set of engine services; later calls do nothing. The
// templates that carry scripts ("Bubble", "BubbleCannon", "face", "Kid") are registered by the
// folder of their scripts, from the looks below.
void Register();

// Sprites of the normal templates 0-6: the four lantern colours, white, purple and pink.
inline constexpr std::array<const char*, 7> NORMAL_SPRITES = {
    "bubble_blue",  "bubble_red",    "bubble_yellow", "bubble_green",
    "bubble_white", "bubble_purple", "bubble_pink"};

// The look of a cannon bubble ("BubbleCannon") and of a freed kid's face ("face").
engine::SceneObject* BuildCannon(engine::World& world, engine::SceneObject* parent);
engine::SceneObject* BuildFace(engine::World& world, engine::SceneObject* parent);

// The body width of a bubble template at scale 1.
inline constexpr float BODY_SIZE = 0.6f;

// Sorting orders: bodies, the colour held behind a chain or lock, and overlays on top.
inline constexpr int ORDER_HELD = 9;
inline constexpr int ORDER_BODY = 10;
inline constexpr int ORDER_OVERLAY = 12;

}  // namespace BubbleTemplates
