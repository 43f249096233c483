// The tutorial presenter: offers the tutorials of the tutorial list at their moments and holds
// play input while one waits for the player. Until the tutorials are built no tutorial shows,
// nothing waits, and ShowTutorial says once, in the debug log, that it is not built.
#pragma once

#include <string>
#include <vector>

#include "data/TutorialItem.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"

class TutorialController : public engine::Component {
  public:
    static inline TutorialController* instance = nullptr;

    bool isWaitingClick = false;
    bool isWaitingTime = false;
    bool isWaitingSwap = false;
    int FillLantern = 0;
    bool isWaitingCoin = false;
    std::vector<TutorialItem> lstTutorial;

    void Awake() override { instance = this; }
    void OnDestroy() override {
        if (instance == this) instance = nullptr;
    }
    // Offers the tutorials of `level` for the moment `when` ("afterReadyGo", "afterFirstThrow",
    // "laternFill").
    void ShowTutorial(int /*level*/, const std::string& /*when*/) {
        engine::Log::DebugOnce("Not built yet: TutorialController::ShowTutorial");
    }
};
