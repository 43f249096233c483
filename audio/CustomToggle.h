// An on/off switch of a settings panel: setting its state raises its change event with the new
// state, which is how a switch reaches what it controls.
#pragma once

#include <functional>

#include "engine/SceneObject.h"

class CustomToggle : public engine::Component {
  public:
    bool isOn = true;
    std::function<void(bool)> onValueChanged;

    void SetState(bool on) {
        isOn = on;
        if (onValueChanged) onValueChanged(on);
    }
    void Toggle() { SetState(!isOn); }
};
