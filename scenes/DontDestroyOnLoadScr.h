// Marks its object, a root object that must exist once for the whole run, to survive every later
// scene load.
#pragma once

#include "engine/SceneObject.h"
#include "engine/World.h"

class DontDestroyOnLoadScr : public engine::Component {
  public:
    // Called at creation: from now on scene loads keep the object.
    void Awake() override { world().DontDestroyOnLoad(gameObject()); }
};
