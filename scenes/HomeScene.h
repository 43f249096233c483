// The home scene: the title screen with its play, endless, settings and store buttons. Play opens
// level 1 on a fresh installation and the map once level 2 is unlocked. The back key closes the
// open popup, does nothing while a popup is moving, and quits with nothing open.
#pragma once

#include "data/Configurations.h"
#include "engine/SceneObject.h"
#include "scenes/OptionMenu.h"

namespace engine {
class Button;
}
class CartController;

class HomeScene : public engine::Component {
  public:
    static inline HomeScene* home = nullptr;
    static inline bool EnterFirstTime = true;

    CartController* shop = nullptr;
    engine::SceneObject* UIs = nullptr;
    engine::SceneObject* OptionMenu = nullptr;
    engine::SceneObject* PopupBackground = nullptr;
    engine::Button* ShopBTN = nullptr;
    engine::Button* EndlessBTN = nullptr;
    OptionMenuLook options;
    float currentLoadPercent = 100;
    bool AllLoadingFinished = false;
    bool LoadDataFinished = false;
    Configurations::State state = Configurations::NOTHING;

    // Awake publishes `home`; OnDestroy unpublishes it.
    void Awake() override { home = this; }
    void OnDestroy() override {
        if (home == this) home = nullptr;
    }
    // Start loads the level catalogue and the tutorial list once per run and starts the music.
    void Start() override;
    // Update answers the back key.
    void Update() override;

    // Level 1 directly on a fresh installation (through the transition scene), else the map.
    void PlayHome();
    void GotoLevelScene();
    // Starts an endless game at its first stage, straight into the game scene.
    void StartEndlessMode();
    // The store button: the booster store, when no other popup is open.
    void OpenStore();
    void ShowOptionMenu();
    void HideOptionMenu();
    void UpdateLoading();
    void BackPress();

  private:
    engine::Sequence LoadData();
    engine::Sequence HideOptionMenuLater();
    void StartMusic();
};

void BuildHomeScene(engine::World& world);
