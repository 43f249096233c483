// The gameplay controller in endless mode: the endless board in place of the puzzle board, a
// launcher that never runs out, stages of score that widen the board's colours, and the best
// endless score. Lanterns, boosters and tutorials stay out of an endless game: they are tied to
// a level's file (its fill rates, its tutorial entries) and to coins earned by winning levels,
// and an endless game has neither.
#include <algorithm>

#include "board/IBubbleBoard.h"
#include "data/GlobalData.h"
#include "engine/Render.h"
#include "engine/Templates.h"
#include "features/Bubble.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "play/Scoring.h"

bool GameplayController::Endless() {
    return GlobalData::gameMode == GlobalData::ENDLESS_MODE;
}

void GameplayController::StartEndlessGame() {
    GameManager* gm = manager();
    if (gm) {
        gm->CurrentScore = 0;
        gm->CurrentHighScore =
            Utilities::PlayerPrefs::GetInt(Keys::Name(Keys::ENDLESS_HIGH_SCORE), 0);
        gm->EndlessLastScore = 0;
        gm->EndlessTargetScore = ENDLESS_STAGE_SCORE;
        gm->ComboCount = 0;
    }
    GlobalData::SetCurrentLevel(1);
    auto* boardObject = engine::Templates::Instantiate(ModeEndlessPrefab, BoardAttachPoint);
    _bubbleBoard = boardObject ? boardObject->GetComponent<IBubbleBoard>() : nullptr;
    if (_bubbleBoard) _bubbleBoard->InitBubbleBoard();
    BUBBLE_SHOOT = ENDLESS_QUEUE;
    UpdateEndlessHud();
}

void GameplayController::AdvanceEndlessStage() {
    GameManager* gm = manager();
    if (!gm || gm->EndlessTargetScore <= 0) return;
    while (gm->CurrentScore >= gm->EndlessTargetScore) {
        gm->EndlessLastScore = gm->EndlessTargetScore;
        gm->EndlessTargetScore += ENDLESS_STAGE_SCORE;
        GlobalData::SetCurrentLevel(GlobalData::GetCurrentLevel() + 1);
        if (_bubbleBoard) _bubbleBoard->increaseBubbleType();
        const std::string label = "Stage " + std::to_string(GlobalData::GetCurrentLevel());
        for (auto* text : txtLevelLabels)
            if (text) text->text = label;
    }
}

void GameplayController::TopUpEndlessQueue() {
    while (lstQueueBubble.size() < static_cast<size_t>(ENDLESS_QUEUE)) CreateQueueBubble();
}

void GameplayController::UpdateEndlessHud() {
    const GameManager* gm = manager();
    if (!gm || !txtBestScore) return;
    txtBestScore->text =
        "Best " + Scoring::FormatThousands(std::max(gm->CurrentHighScore, gm->CurrentScore));
}

int GameplayController::StoreEndlessResult() {
    GameManager* gm = manager();
    if (!gm) return 0;
    if (gm->CurrentScore > gm->CurrentHighScore) {
        gm->CurrentHighScore = gm->CurrentScore;
        Utilities::PlayerPrefs::SetInt(Keys::Name(Keys::ENDLESS_HIGH_SCORE), gm->CurrentHighScore);
        Utilities::PlayerPrefs::Flush();
    }
    return gm->CurrentHighScore;
}
