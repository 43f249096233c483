// The looks of the lantern panel: four paper lanterns on the overlay below the board, each with its
// water (a tinted glow filled from the bottom), the halo it wears when full, the flash of a use,
// the sparks that rise when its power leaves, and the burst of a drain; the particles that fly
// from a popped lantern filler to its lantern; and the look of a loaded bubble carrying several
// powers. Clips: "RedAppear", "RedActive", "RedDeactive" and the same for Blue, Green, Yellow.
#pragma once

#include <array>

#include "engine/Math.h"
#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace LanternTemplates {

// Registers the clips and the particle templates ("RedParticle", "BlueParticle",
// "GreenParticle", "YellowParticle") once per set of engine services.
void Register();

// The panel's lanterns in their lantern-number order (1 red, 2 blue, 3 green, 4 yellow).
inline constexpr int LANTERNS = 4;
inline constexpr std::array<const char*, LANTERNS> NAMES = {"Red", "Blue", "Green", "Yellow"};
inline constexpr std::array<const char*, LANTERNS> SPRITES = {"lantern_red", "lantern_blue",
                                                              "lantern_green", "lantern_yellow"};

struct LanternLook {
    engine::SceneObject* lantern = nullptr;  // carries the Animator and the tap Button
    engine::Animator* anim = nullptr;
    engine::Image* water = nullptr;           // fill amount 0..1
    engine::SceneObject* flash = nullptr;     // shown when the lantern is used
    engine::SceneObject* particle = nullptr;  // the sparks of a use
    engine::SceneObject* drain = nullptr;     // the burst of a drain
};

struct PanelLook {
    engine::SceneObject* panel = nullptr;
    std::array<LanternLook, LANTERNS> lanterns{};
    // Where the shown lanterns stand, left to right: the first present lantern takes slot 0.
    std::array<engine::Vector3, LANTERNS> slots{};
    // The flash at the launcher when a power reaches the loaded bubble.
    engine::SceneObject* lastEffect = nullptr;
};

// Builds the panel (all lanterns hidden) under `parent`; `launcher` is the loaded slot's position.
PanelLook BuildPanel(engine::World& world, engine::SceneObject* parent, engine::Vector3 launcher);

// Lays out the power attachments of one bubble (fire, water, vine, sun; null for a power it does
// not carry): one power shows whole; two or more show side by side as small power bubbles, so
// every power on the shot can be seen.
void DressPowers(const std::array<engine::SceneObject*, 4>& parts);

}  // namespace LanternTemplates
