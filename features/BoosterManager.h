// The booster bar: booster counts, their buttons, the super-aim colour hint and the extra-bubble
// offer. The controller's calls land here; the boosters come with the booster work, and until
// then the bar is present and every call does nothing (the offer is declined at once).
#pragma once

#include <string>

#include "engine/SceneObject.h"

class BoosterManager : public engine::Component {
  public:
    // The store popup's object; play ignores input while it is active.
    engine::SceneObject* shop = nullptr;
    bool interactable = true;

    void ShowBooster() {}
    void MoveBooster() {}
    void SetInteractable(bool value) { interactable = value; }
    // The super-swap booster's third launcher slot is on.
    bool IsBubbleQueue() const { return false; }
    void UpdateColor(int /*ID*/, const std::string& /*partName*/, int /*effectID*/) {}
    // Opens the store's ten-extra-bubbles offer; nothing to offer yet, so nothing opens.
    void ShowAddExtraBubblePopup() {}
};
