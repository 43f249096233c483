// The record of the level being played: score and best score, star thresholds, lantern fill
// rates, the forced first two colours, and the kids to rescue and rescued so far.
#pragma once

#include <array>
#include <string>

#include "engine/Math.h"
#include "engine/SceneObject.h"

class GameManager : public engine::Component {
  public:
    static inline GameManager* currentInstance = nullptr;

    int CurrentScore = 0;
    int CurrentHighScore = 0;
    int EndlessLastScore = 0, EndlessTargetScore = 0;
    int ComboCount = 0;
    int CurrentResource = 0;
    int RequiredResource = 1;
    float bombFill = 0, horzFill = 0, snakeFill = 0, fireFill = 0;
    int forcedFirstBubble = -1, forcedSecondBubble = -1;
    int targetKid = 0;
    int result = 0;
    int ind = 0;
    std::string sui;
    bool isCompleted = false;
    std::array<int, 3> StarTargets{};
    std::array<engine::Vector3, 40> kitPos{};

    // Publishes currentInstance and lays out the (unused) kid positions.
    void Awake() override;
    // Unpublishes currentInstance.
    void OnDestroy() override;

    // Every field back to its initial value, except kitPos and isCompleted.
    void ResetStatus();
};
