/*
 * Looks templates up in the current Services object, so Services::Reset drops every registration.
 */
#include "engine/Templates.h"

#include "engine/Log.h"
#include "engine/Services.h"
#include "engine/World.h"

namespace engine {
namespace {
std::map<std::string, TemplateFactory>& Factories() {
    return Services::Current().templates;
}
}  // namespace

// Registering a name again replaces its factory.
void Templates::Register(const std::string& name, TemplateFactory factory) {
    Factories()[name] = std::move(factory);
}

bool Templates::Exists(const std::string& name) {
    return Factories().count(name) != 0;
}

// Needs a live World. The factory gets that world and `parent` as given, so a null parent reaches
// it too.
SceneObject* Templates::Instantiate(const std::string& name, SceneObject* parent) {
    World& world = *World::Current();
    auto it = Factories().find(name);
    if (it == Factories().end()) {
        Log::Error("Template \"" + name +
                   "\" not found (expected a template registered by that name)");
        return world.CreateObject(name, parent);
    }
    return it->second(world, parent);
}

}  // namespace engine
