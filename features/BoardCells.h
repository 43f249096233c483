// The grid as the cannons and the effects see it: checking a cell, settling a cannon's shot in
// one, and a cell's place on the board. The board implements it; features reach it through the
// controller (IBubblePlay::BoardCells) and never include the board.
#pragma once

#include "engine/Math.h"

class Bubble;

class IBoardCells {
  public:
    // Whether a shot or a cannon bubble may be put in cell (x, y): inside the grid and empty.
    virtual bool IsValidPosition(int x, int y) = 0;
    // Settles a cannon's shot in cell (x, y): on the board from this moment, no match started.
    virtual void AddCannonBubble(Bubble* b, int x, int y) = 0;
    // Local position of cell (x, y) relative to the board object, z -1.
    virtual engine::Vector3 IndexToPosition(int x, int y) = 0;

  protected:
    ~IBoardCells() = default;
};
