// The visual templates of every bubble kind, their overlays and the effects of their endings,
// with the named clips they play ("Touched", "Burst", "Break", "LockBreak", "IceBreak",
// "DeathExplose", "Fade", "smoke_bubble_fade_out"). Sizes follow the board: a body is 0.6 units
// wide at scale 1, so that at BUBBLE_SCALE = R / 0.6 it spans one cell pitch.
#pragma once

namespace BubbleTemplates {

// Registers the templates and clips once per run; later calls do nothing.
void Register();

// The body width of a bubble template at scale 1.
inline constexpr float BODY_SIZE = 0.6f;

// Sorting orders: bodies, the colour held behind a chain or lock, and overlays on top.
inline constexpr int ORDER_HELD = 9;
inline constexpr int ORDER_BODY = 10;
inline constexpr int ORDER_OVERLAY = 12;

}  // namespace BubbleTemplates
