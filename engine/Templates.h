// Templates: named factories that build a tree of scene objects (a bubble with its body and
// overlays, a popup, the launcher character). The art folder registers the game's templates.
#pragma once

#include <functional>
#include <string>

#include "engine/SceneObject.h"

namespace engine {

using TemplateFactory = std::function<SceneObject*(World& world, SceneObject* parent)>;

class Templates {
  public:
    static void Register(const std::string& name, TemplateFactory factory);
    static bool Exists(const std::string& name);
    // Builds the template under `parent` (or as a root). An unknown name is logged and gives an
    // empty object of that name, so the game goes on.
    static SceneObject* Instantiate(const std::string& name, SceneObject* parent = nullptr);
};

}  // namespace engine
