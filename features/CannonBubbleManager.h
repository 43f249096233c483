// A cannon bubble on the board: at every shot it may fire a bubble into the board. The firing
// comes with the special board processes; until then a cannon never fires, and says once, in the
// debug log, that it is not built.
#pragma once

#include <vector>

#include "engine/Log.h"
#include "engine/SceneObject.h"

class CannonBubbleManager : public engine::Component {
  public:
    // Decides whether and what the cannon fires this turn.
    void Randomchance() {
        engine::Log::DebugOnce("Not built yet: CannonBubbleManager::Randomchance");
    }
    // Gives the cannon its origin cell and the level's settings [range, freq, colours...].
    void SetUp(int /*x*/, int /*y*/, const std::vector<int>& /*settings*/) {
        engine::Log::DebugOnce("Not built yet: CannonBubbleManager::SetUp");
    }
};
