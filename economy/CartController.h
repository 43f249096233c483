// The game scene's store. Until the store is built it is present in the scene and always closed:
// each offer asked of it says once, in the debug log, that it is not built.
#pragma once

#include <string>

#include "economy/Store.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

class CartController : public engine::Component, public IStore {
  public:
    static inline CartController* instance = nullptr;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    void OpenStorePopup() override { NotBuilt("CartController::OpenStorePopup"); }
    void ShowBuyBoosterPopup(Configurations::BoosterItem /*item*/) override {
        NotBuilt("CartController::ShowBuyBoosterPopup");
    }
    void ShowAddExtraBubblePopup() override { NotBuilt("CartController::ShowAddExtraBubblePopup"); }
    bool IsOpen() const override { return false; }

  private:
    static void NotBuilt(const char* operation) {
        engine::Log::DebugOnce(std::string("Not built yet: ") + operation);
    }
};
