// The autoplay bot: looks at the board as a player does (where the arrow's path ends, which
// colours sit in the launcher), tries many angles including wall bounces, and prefers shots
// that free kids, drop bubbles and pop groups. It plays through PlaySession's pointer path.
#pragma once

#include <cstdint>
#include <map>
#include <string>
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
// A shot of `colour` carrying the powers `effectID` (0 none) is worth what it pops and drops:
// a power shot what its blast clears, a plain one its group; popping a badboon costs the
// two shots it takes (and the level, when they are the last), a plus earns its two.
double Evaluate(IBubbleBoard& board, const Landing& landing, int colour, int ceilingRow,
                int effectID = 0, int shotsLeft = 99);
// The bubbles a power shot landing at world point `at` would clear, by its combination.
std::vector<Bubble*> PowerArea(IBubbleBoard& board, engine::Vector3 at, int effectID);

struct Choice {
    float angle = 90;
    bool swapFirst = false;
    double value = 0;
    // The lanterns to tap before the shot, by colour (0 blue, 1 red, 2 yellow, 3 green).
    std::vector<int> lanterns;
};

// The best shot now for the loaded bubble, or for the waiting one after a swap (the loaded
// slot's powers stay with the slot). With `lanterns`, full lanterns are put on the loaded bubble
// when their blast is worth more than a plain shot. With `loadedEffect` at 0 or more, the shot is
// weighed as if the loaded slot carried those powers.
Choice Choose(PlaySession& session, bool lanterns = false, int loadedEffect = -1);

// Boosters the bot spent, by count key ("rainbow", "antideath", ...).
using BoostersUsed = std::map<std::string, int>;

// Plays until the level has finished or `maxFrames` have run; appends each shot it took to
// `played` when given. With `lanterns` it taps full lanterns as Choose says. Boosters it owns it
// spends by a few plain rules: super aim and super swap at the start, an anti booster as soon as
// its bad kind is on the board, and a rainbow or a dragon egg when no plain shot makes a group and
// the booster clears more; each use is counted in `boosters` when given. Returns whether the
// level finished.
bool PlayLevel(PlaySession& session, int64_t maxFrames, std::vector<Choice>* played = nullptr,
               bool lanterns = false, BoostersUsed* boosters = nullptr);

}  // namespace Autoplay
