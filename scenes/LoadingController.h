// The start scene's controller: a title card shown at launch that loads "HomeScene" after four
// seconds.
#pragma once

#include "engine/SceneObject.h"

class LoadingController : public engine::Component {
  public:
    static constexpr float DELAY_TIME = 4.f;
    void Start() override;

  private:
    engine::Sequence LoadHomeLater();
};

// Builds the start scene: sky, lantern, the game's name, and the controller.
void BuildStartScene(engine::World& world);
