// The lead escort bird of a dragon shot: it wakes as the lead, and flies off with the three
// others when the dragon blast starts.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

namespace engine {
class Animator;
}

class BirdFly : public engine::Component {
  public:
    static inline BirdFly* instance = nullptr;
    bool checkFly = false;
    engine::Animator* amin = nullptr;
    engine::Vector3 startPos, endPos;

    // Becomes the lead bird; OnDestroy gives the place up.
    void Awake() override;
    void OnDestroy() override;
    // Sets the "fly" flag on this bird.
    void FlyGo();
};
