// A cannon bubble on the board: after every shot it counts a turn, and on every `freq`-th turn
// it fires a bubble of one of its colours into the nearest empty cell of the board.
#pragma once

#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class Animator;
}
class Bubble;
class IBubblePlay;

class CannonBubbleManager : public engine::Component {
  public:
    engine::Animator* anim = nullptr;
    int _OrgPositionX = 0, _OrgPositionY = 0;
    // The level's cannon settings: the range (kept, never used to aim), the firing frequency and
    // the colours it may fire.
    int range = 0;
    int freq = 0;
    std::vector<int> randomrange;
    // Turns since the last firing.
    int count = 0;

    // Called when the cannon is made: takes its animator and turns the barrel, drawn pointing up,
    // to point along the cannon bubble's angle.
    void Awake() override;

    // Gives the cannon its cell and the level's settings [range, freq, colours...].
    void SetUp(int x, int y, const std::vector<int>& settings);
    // The controller's cannon turn: counts it and fires when due.
    void Randomchance();
    // The firing: a breadth-first search from the cannon's cell for the nearest empty cell, and
    // a shot into it; false when no cell is free (the cannon skips the turn).
    bool SetBubbleLinks();
    // Makes the shot of colour `id`, settles it in cell (x, y) and flies it there.
    Bubble* CreateBubbleCannonShot(int id, int x, int y);

  private:
    Bubble* CannonBubble() const;
    bool _warned = false;
};
