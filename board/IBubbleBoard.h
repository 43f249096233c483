// The board as the gameplay controller sees it: one scene script per level that holds the bubbles,
// settles shots and decides matches. The puzzle board and the endless board answer these calls;
// every slot has a harmless default so a board only overrides what it does.
#pragma once

#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "features/BoardCells.h"

class Bubble;
class MapData;

class IBubbleBoard : public engine::Component, public IBoardCells {
  public:
    IBubbleBoard() = default;
    ~IBubbleBoard() override = default;

    // True once every bubble of the level exists; the scene fades in after that.
    virtual bool isDoneLoading() { return false; }
    // The level being played; null before InitBubbleBoard.
    virtual MapData* GetMapData() { return nullptr; }
    // The board's own list of bubbles, in creation order; callers read and iterate it.
    virtual std::vector<Bubble*>* GetBubbleList() { return nullptr; }
    // Forgets every bubble of the list; the grid keeps its cells.
    virtual void ClearBubbleList() {}
    // Builds the board for the current level: placement, grid, every bubble.
    virtual void InitBubbleBoard() {}
    // True while the board scrolls; the controller refuses to aim or shoot then.
    virtual bool IsMoving() { return false; }
    // Asks for a process step on the board's next frame.
    virtual void SetNeedUpdateBoard(bool /*updateBoard*/) {}
    // Endless board only: widens the set of colours it generates.
    virtual void increaseBubbleType() {}
    // Decides victory or defeat after a process step.
    virtual void UpdateWinLose() {}
    // Endless board only: settles a shot.
    virtual void AddFlyingBubble(Bubble* /*b*/) {}
    // Settles a shot that met the board or passed the ceiling.
    virtual void AddFlyingBubble(Bubble* /*b*/, Bubble* /*metBubble*/) {}
    // Settles a shot in cell (x, y) without checking that it is free.
    virtual void AddFlyingBubble(Bubble* /*b*/, int /*x*/, int /*y*/) {}
    // The colour of the next queued shot: one present on the board.
    virtual int GetRandomColor() { return 0; }
    // The cells (IBoardCells): checking one, settling a cannon's shot, a cell's position.
    bool IsValidPosition(int /*x*/, int /*y*/) override { return false; }
    void AddCannonBubble(Bubble* /*b*/, int /*x*/, int /*y*/) override {}
    // Drops every remaining bubble at the end of a level.
    virtual void DropEveryThing() {}
    // The board bubble that world point `pos` touches, or null. With a `root` shot, a bumper
    // answer has already turned the shot.
    virtual Bubble* MeetAnyBubble(engine::Vector3 /*pos*/, bool /*transparentCheck*/,
                                  Bubble* /*root*/) {
        return nullptr;
    }
    engine::Vector3 IndexToPosition(int /*x*/, int /*y*/) override { return {}; }
    // Neutralises every bubble of a bad kind (anti boosters).
    virtual void ResetBadBubbles(int /*typeID*/, int /*ID*/) {}
    // Turns an opened gift into its prize.
    virtual void ResetGiftBubble(Bubble* /*root*/) {}
};
