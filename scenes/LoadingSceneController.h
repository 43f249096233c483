// The transition scene ("TransitionScene"): shows the loading lantern when asked, loads the named
// scene in the background and lets it replace this one once it is ready. Every level start and
// restart goes through it, so a long build never leaves a frozen frame on screen.
#pragma once

#include <memory>
#include <string>

#include "engine/SceneObject.h"

namespace engine {
struct AsyncOperation;
}

class LoadingSceneController : public engine::Component {
  public:
    static inline std::string NextSceneName = "HomeScene";
    static inline bool NeedGraphic = true;

    // Remembers the target and loads "TransitionScene" in place of the current scene.
    static void AsyncLoadScene(const std::string& name, bool needGraph);

    // The loading graphic, shown only when NeedGraphic is set.
    engine::SceneObject* loadingCanvas = nullptr;

    // Start shows the graphic and begins the background load of NextSceneName.
    void Start() override;

    // The background load; done once the named scene has replaced this one.
    const engine::AsyncOperation* load() const { return _load.get(); }

  private:
    std::shared_ptr<engine::AsyncOperation> _load;
};

// Builds the transition scene: the dusk sky, the loading lantern and the controller.
void BuildTransitionScene(engine::World& world);
