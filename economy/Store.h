// What the lanterns and the booster bar ask of the store: the popups that sell what they lack.
// Declared here so that the features below the scenes can open the store without knowing the
// scene that builds it; the game scene's CartController answers.
#pragma once

#include "data/Configurations.h"

class IStore {
  public:
    virtual ~IStore() = default;
    // The booster store (a booster tapped with a count of 0).
    virtual void OpenStorePopup() = 0;
    // The buy popup for one item (a lantern tapped before it is full offers its refill).
    virtual void ShowBuyBoosterPopup(Configurations::BoosterItem item) = 0;
    // The ten-extra-bubbles offer of a lost level.
    virtual void ShowAddExtraBubblePopup() = 0;
    // Reads the stored booster counts into the store's labels (a booster was spent).
    virtual void SetTextItem() = 0;
    // A store popup is up: play ignores its input meanwhile.
    virtual bool IsOpen() const = 0;
};
