// The controller's answers to the board, the bubbles and the kids (IBoardPlay, IBubblePlay,
// IKidPlay) that are more than reading or writing one field.
#include <algorithm>

#include "board/IBubbleBoard.h"
#include "features/BoosterManager.h"
#include "features/Bottle.h"
#include "play/ArrowController.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"

// The shot is no longer in flight, so an ending that hides flying bubbles leaves it alone. Both
// delays restart from zero, so none carries over from an earlier shot.
void GameplayController::ShotLanded(Bubble* shot) {
    std::erase(_flyingBubbles, shot);
    waitToFinishTime = 0;
    DROP_DELAY_TIME = 0;
}

// Must run while KillList is still filled, before ExecuteBubbleLists empties it. A shot that pops
// nothing ends both streaks.
void GameplayController::CountScoredShot() {
    if (!KillList.empty()) {
        ++shootScoredCount;
    } else {
        shootScoredCount = 0;
        shootDropedCount = 0;
    }
}

// Only raises requests; the work itself is done elsewhere.
void GameplayController::SetShotResolvedFlags() {
    needUpdateBullet = true;
    NeedUpdateQuestionBubble = true;
    NeedExecutingBubbleList = true;
}

bool GameplayController::AllKidsRescued() const {
    const GameManager* gm = manager();
    return gm != nullptr && gm->result == gm->targetKid;
}

// Not the plain opposite of AllKidsRescued: without a manager both return false. The counts are
// compared for equality, so the result must land exactly on the target.
bool GameplayController::KidsLeftToRescue() const {
    const GameManager* gm = manager();
    return gm != nullptr && gm->result != gm->targetKid;
}

// Releases the victory sequence, which waits for isCompleted. The manager needs no check of its
// own, since AllKidsRescued is true only when there is one.
void GameplayController::KidArrived() {
    if (AllKidsRescued()) manager()->isCompleted = true;
}

void GameplayController::SetLowestBubble(float position, float row) {
    LowestBubblePos = position;
    LowestBubblePosY = row;
}

void GameplayController::RemoveToLstQuestion(Bubble* b) {
    std::erase(lstQuestion, b);
}

void GameplayController::SetActiveAntiBooster(int kind) {
    if (booster) booster->SetActiveAntiBooster(kind);
}

void GameplayController::DrainLanterns() {
    if (bottles) bottles->DrainLanterns();
}

engine::Vector3 GameplayController::PunchPosition() const {
    return ArrowController::punchPosition;
}

float GameplayController::PunchAngle() const {
    return ArrowController::anglee;
}

// Resets the position only; the angle keeps its last value. Both are static members of
// ArrowController, not of this controller.
void GameplayController::ClearPunch() {
    ArrowController::punchPosition = engine::Vector3{};
}

void GameplayController::StartReduceShootTrigger(engine::Vector3 pos) {
    StartSequence(ReduceShootTrigger(pos));
}

void GameplayController::StartAddShootTrigger(engine::Vector3 pos) {
    StartSequence(AddShootTrigger(pos));
}

// Null when no board is set, so callers must check.
IBoardCells* GameplayController::BoardCells() const {
    return _bubbleBoard;
}

void GameplayController::ResetGiftBubble(Bubble* gift) {
    if (_bubbleBoard) _bubbleBoard->ResetGiftBubble(gift);
}

int GameplayController::ComboCount() const {
    const GameManager* gm = manager();
    return gm ? gm->ComboCount : 0;
}

// The leading true tells real marks from the default value returned without a manager.
IBoardPlay::ScoreMarks GameplayController::EndlessScoreMarks() const {
    const GameManager* gm = manager();
    if (gm == nullptr) return {};
    return {true, gm->CurrentScore, gm->EndlessTargetScore};
}
