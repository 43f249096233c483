// The game scene's store. Until the store is built it is present in the scene and always closed
// (nothing opens it yet).
#pragma once

#include "engine/SceneObject.h"

class CartController : public engine::Component {
  public:
    static inline CartController* instance = nullptr;
    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    bool IsOpen() const { return false; }
};
