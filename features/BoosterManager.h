// The booster bar: booster counts, their buttons, the super-aim colour hint and the extra-bubble
// offer. The controller's calls land here; the boosters come with the booster work. Until then
// the bar is present, has no third launcher slot, hands the extra-bubble offer to the store, and
// each other call says once, in the debug log, that it is not built.
#pragma once

#include <string>

#include "economy/Store.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

class BoosterManager : public engine::Component {
  public:
    // The store popup's object; play ignores input while it is active.
    engine::SceneObject* shop = nullptr;
    // The scene's store, which sells what the bar lacks.
    IStore* store = nullptr;
    bool interactable = true;

    void ShowBooster() { NotBuilt("BoosterManager::ShowBooster"); }
    void MoveBooster() { NotBuilt("BoosterManager::MoveBooster"); }
    void SetInteractable(bool value) { interactable = value; }
    // The super-swap booster's third launcher slot is on.
    bool IsBubbleQueue() const { return false; }
    void UpdateColor(int /*ID*/, const std::string& /*partName*/, int /*effectID*/) {
        NotBuilt("BoosterManager::UpdateColor");
    }
    // Opens the store's ten-extra-bubbles offer.
    void ShowAddExtraBubblePopup() {
        if (store) store->ShowAddExtraBubblePopup();
    }
    // Shows the anti booster that answers a bad kind on the board (badboon, lantern drain, death).
    void SetActiveAntiBooster(int /*kind*/) { NotBuilt("BoosterManager::SetActiveAntiBooster"); }

  private:
    static void NotBuilt(const char* operation) {
        engine::Log::DebugOnce(std::string("Not built yet: ") + operation);
    }
};
