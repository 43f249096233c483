// One entry of the tutorial list: when a message shows on which level, how it is dismissed, which
// lanterns it fills and where its arrows point. Read from the "TutorialList" resource by
// `GlobalData::LoadTutorial`; shown by the tutorial controller.
#pragma once

#include <string>
#include <vector>

enum class TutorialAppear : int {
    afterReadyGo = 0,
    afterFirstThrow = 1,
    levelIsSelected = 2,
    laternFill = 3,
    onWinEvent = 4,
    onLoseEvent = 5,
    laternIsFull = 6,
    firstCoinAward = 7,
    coinStoreOpen = 8,
};

enum class DismissMethod : int {
    afterFiveSecond = 0,
    afterClick = 1,
    eitherFiveSecondOrClick = 2,
    swapClick = 11,
    laternToFill = 12,
    buySomething = 13,
};

// An arrow's direction; a value outside the four turns the arrow by -1 degree.
enum class Direction : int { up = 0, down = 1, left = 2, right = 3 };

struct TutorialArrowItem {
    std::string hudAnchor;
    std::string hudSUIButtonOverride;
    Direction direction = Direction::up;
    float xloc = 0.0f;
    float yloc = 0.0f;
};

struct TutorialItem {
    TutorialAppear tutorialAppear = TutorialAppear::afterReadyGo;
    DismissMethod dismissMethod = DismissMethod::afterFiveSecond;
    int world = 0;
    int level = 0;
    float xloc = 0.0f;
    float yloc = 0.0f;
    bool showOnce = false;
    bool disableGameInput = false;
    bool fillSnake = false;
    bool fillHorz = false;
    bool fillBomb = false;
    bool fillFirework = false;
    std::string text;
    std::string useArtPrefab;
    std::vector<TutorialArrowItem> tutorialArrows;
    std::string sui;

    TutorialItem() = default;
    TutorialItem(TutorialAppear tutorialAppear_, DismissMethod dismissMethod_, int world_,
                 int level_, float xloc_, float yloc_, bool showOnce_, bool disableGameInput_,
                 bool fillSnake_, bool fillHorz_, bool fillBomb_, bool fillFirework_,
                 std::string text_, std::string useArtPrefab_,
                 std::vector<TutorialArrowItem> tutorialArrows_, std::string sui_)
        : tutorialAppear(tutorialAppear_),
          dismissMethod(dismissMethod_),
          world(world_),
          level(level_),
          xloc(xloc_),
          yloc(yloc_),
          showOnce(showOnce_),
          disableGameInput(disableGameInput_),
          fillSnake(fillSnake_),
          fillHorz(fillHorz_),
          fillBomb(fillBomb_),
          fillFirework(fillFirework_),
          text(std::move(text_)),
          useArtPrefab(std::move(useArtPrefab_)),
          tutorialArrows(std::move(tutorialArrows_)),
          sui(std::move(sui_)) {}
};
