// Gives every coloured bubble of the game scene its colour's small symbol (a star on yellow, a
// drop on blue, ...) while the colour-symbols setting is on, so colours never depend on hue
// alone. The symbols follow bubbles that change colour, and go when a bubble loses its colour.
#pragma once

#include <array>

#include "engine/SceneObject.h"

class ColourSymbols : public engine::Component {
  public:
    // Start reads the setting once: it is changed from the pause menu's settings popup, and
    // `enabledNow` follows it from then on.
    void Start() override;
    // Each tick while on: every colour sprite carries the symbol that matches it.
    void Update() override;
    bool enabledNow = false;

  private:
    void Mark(engine::SceneObject* root);
    std::array<int, 6> _colourSprites{};
    std::array<int, 6> _symbolSprites{};
    bool _anyShown = false;
};
