// The autoplay bot: looks at the board as a player does (where the arrow's path ends, which
// colours sit in the launcher), tries many angles including wall bounces, and prefers shots
// that free kids, drop bubbles and pop groups. It plays through PlaySession's pointer path.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"

class PlaySession;
class IBubbleBoard;
class Bubble;

namespace Autoplay {

struct Landing {
    engine::Vector3 point;  // where the shot stops
    Bubble* met = nullptr;  // the bubble it touches, or null at the ceiling
    bool bumper = false;    // it met a bumper (the bot does not follow deflections)
    bool lost = false;      // it never reached the board
};

// Follows a shot from `start` at `angleDegrees` at the flight's speed, mirrored at the walls,
// until it would touch a board bubble or reach the ceiling at `ceilingY`.
Landing Follow(IBubbleBoard& board, engine::Vector3 start, float angleDegrees, float ceilingY);

// How good landing a bubble of `colour` at `landing` is: kids freed, bubbles dropped and popped.
double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow);

struct Choice {
    float angle = 90;
    bool swapFirst = false;
    double value = 0;
};

// The best shot now for the loaded bubble, or for the waiting one after a swap.
Choice Choose(PlaySession& session);

// Plays until the level has finished or `maxFrames` have run; appends each shot it took to
// `played` when given. Returns whether the level finished.
bool PlayLevel(PlaySession& session, int64_t maxFrames, std::vector<Choice>* played = nullptr);

}  // namespace Autoplay
