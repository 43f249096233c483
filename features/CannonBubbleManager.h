// A cannon bubble on the board: at every shot it may fire a bubble into the board. The firing
// comes with the special board processes; until then a cannon never fires.
#pragma once

#include "engine/SceneObject.h"

class CannonBubbleManager : public engine::Component {
  public:
    // Decides whether and what the cannon fires this turn.
    void Randomchance() {}
};
