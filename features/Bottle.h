// The lantern panel: four paper lanterns that fill with popped colours and put their power on the
// next shot. The controller's calls land here; the fill and the powers come with the lantern
// work, and until then the panel shows nothing and every call does nothing.
#pragma once

#include "engine/Math.h"
#include "engine/SceneObject.h"

class Bottle : public engine::Component {
  public:
    static inline bool isShowed = false;
    static inline int lastLevel = -1;
    // The power the next shot carries (bit set of effectID); the shot clears it.
    int EffectID = 0;

    void ShowBottles() {}
    void AppearBottles() {}
    void PopLanternFill(int /*ID*/, engine::Vector3 /*Pos*/) {}
    void UpdateBottleStatus(int /*bubbleType*/, bool /*isForced*/) {}
};
