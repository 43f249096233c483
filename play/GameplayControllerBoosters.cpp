// The controller's answers to the booster bar and the power panel (IBoosterPlay; ShotInProgress
// serves the lanterns too and is with them).
#include "board/IBubbleBoard.h"
#include "play/GameplayController.h"

const std::vector<Bubble*>* GameplayController::BoardBubbles() const {
    return _bubbleBoard ? _bubbleBoard->GetBubbleList() : nullptr;
}

void GameplayController::ResetBadBubbles(int typeID, int ID) {
    if (_bubbleBoard) _bubbleBoard->ResetBadBubbles(typeID, ID);
}
