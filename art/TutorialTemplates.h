// The looks of the tutorials: the plain message box, the illustrated panel with its icon and the
// cat peeking over it, and the pointing arrow, all on the overlay above the HUD and below the
// popups, with the clips that bring them in and out.
#pragma once

#include <string>

#include "engine/Render.h"
#include "engine/SceneObject.h"
#include "engine/World.h"

namespace TutorialTemplates {

inline constexpr int ORDER_TUTORIAL = 170;

// Registers the tutorial clips once per set of engine services: "TutorialBoxIn" (the message
// box and the panel grow in), "CanvasScaleDown" (the panel shrinks away), "TutorialArrowBob" (the
// arrow nudges towards what it points at, looping) and "TutorialCatIn" (the cat pops up).
void Register();

struct TutorialLook {
    engine::SceneObject* cat = nullptr;    // first child of the root, hidden
    engine::SceneObject* panel = nullptr;  // the illustrated panel, hidden
    engine::SpriteRenderer* panelIcon = nullptr;
    engine::Text* panelText = nullptr;
    engine::SceneObject* helpContent = nullptr;  // the plain message box, hidden
    engine::Text* boxText = nullptr;
    engine::SceneObject* arrow = nullptr;  // beside the box, under the box's parent; hidden
};

// Builds the look under `root`, in the order the controller relies on: the cat, the panel, then
// a holder whose first child is the message box and whose second is the arrow.
TutorialLook Build(engine::World& world, engine::SceneObject* root);
// Another arrow like the first, under the same parent as the message box.
engine::SceneObject* BuildArrow(engine::World& world, engine::SceneObject* parent);

// Sizes the message box's plate to the lines of its text.
void FitBox(engine::Text* text);
// Breaks a message into lines of at most `maxChars` characters at its spaces (a word longer than
// that keeps its own line), so that every text of the table fits its box.
std::string WrapLines(const std::string& text, size_t maxChars);
// Characters per line of the message box and of the panel.
inline constexpr size_t BOX_LINE_CHARS = 28;
inline constexpr size_t PANEL_LINE_CHARS = 22;

}  // namespace TutorialTemplates
