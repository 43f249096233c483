// The lantern panel: four paper lanterns that fill with popped colours and put their power on the
// next shot. The controller's calls land here; the fill and the powers come with the lantern
// work; until then the panel shows nothing and each call says once, in the debug log, that it is
// not built.
#pragma once

#include <string>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/SceneObject.h"

class Bottle : public engine::Component {
  public:
    static inline bool isShowed = false;
    static inline int lastLevel = -1;
    // The power the next shot carries (bit set of effectID); the shot clears it.
    int EffectID = 0;

    void ShowBottles() { NotBuilt("Bottle::ShowBottles"); }
    void AppearBottles() { NotBuilt("Bottle::AppearBottles"); }
    void PopLanternFill(int /*ID*/, engine::Vector3 /*Pos*/) { NotBuilt("Bottle::PopLanternFill"); }
    void UpdateBottleStatus(int /*bubbleType*/, bool /*isForced*/) {
        NotBuilt("Bottle::UpdateBottleStatus");
    }
    // Empties every lantern (a lantern-drain bubble was touched or popped).
    void DrainLanterns() { NotBuilt("Bottle::DrainLanterns"); }

  private:
    static void NotBuilt(const char* operation) {
        engine::Log::DebugOnce(std::string("Not built yet: ") + operation);
    }
};
