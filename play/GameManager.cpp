/*
 * Publishes the current level's record through a static pointer, which the last manager to wake
 * holds, and resets its counters.
 */
#include "play/GameManager.h"

void GameManager::Awake() {
    currentInstance = this;
    // Eleven slots span x from -2.5 to 2.5; slot 11 starts again at -2.5.
    for (size_t i = 0; i < kitPos.size(); ++i)
        kitPos[i] = {-2.5f + 0.5f * static_cast<float>(i % 11), 4.2f, 0};
}

void GameManager::OnDestroy() {
    // A newer manager may have taken the pointer over; it must stay published.
    if (currentInstance == this) currentInstance = nullptr;
}

void GameManager::ResetStatus() {
    CurrentScore = 0;
    CurrentHighScore = 0;
    EndlessLastScore = EndlessTargetScore = 0;
    ComboCount = 0;
    CurrentResource = 0;
    RequiredResource = 1;
    bombFill = horzFill = snakeFill = fireFill = 0;
    forcedFirstBubble = forcedSecondBubble = -1;
    targetKid = 0;
    result = 0;
    ind = 0;
    sui.clear();
    StarTargets = {};
}
