// Stretches its object from the 480 x 800 reference layout to the actual screen's aspect, along
// one or both axes, and sets the play field's side walls from the camera's visible width.
#pragma once

#include "engine/SceneObject.h"

class GameplayScaler : public engine::Component {
  public:
    enum class ScalePolicy { WIDTH_ONLY = 0, HEIGHT_ONLY = 1, BOTH_SIDE = 2 };

    static inline float BASE_WIDTH = 480.f;
    static inline float BASE_HEIGHT = 800.f;

    explicit GameplayScaler(ScalePolicy policy = ScalePolicy::WIDTH_ONLY) : scalePolicy(policy) {}

    // Runs setScale once, when the object is created.
    void Awake() override;
    // Writes GameplayController LeftWall, RightWall and, with BOTH_SIDE, scaleRate.
    void setScale();

    engine::SceneObject* m_tranform = nullptr;
    float baseRatio = 0;
    float percentScale = 1;
    ScalePolicy scalePolicy;
};
