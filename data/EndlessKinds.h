// The kinds of the endless board. That board numbers its bubbles in its own way, apart from the
// puzzle kinds of data/BubbleKinds.h: colours count from 1, and the few special kinds it makes
// or accepts have numbers of their own. The endless board, its looks and the launcher in endless
// mode ask these functions instead of comparing numbers.
#pragma once

namespace EndlessKinds {

// Plain colours 1 to 10; rows are generated from 1 to the board's colour count, at most 9.
inline constexpr int FIRST_COLOUR = 1;
inline constexpr int LAST_COLOUR = 10;
inline constexpr int MAX_GENERATED_COLOURS = 9;
inline constexpr int START_COLOURS = 4;

inline constexpr int IRON = 13;     // never holds the board up from the top row
inline constexpr int THUNDER = 14;  // touched by a shot: its whole row pops
inline constexpr int ANCHOR = 15;   // holds up what hangs from it, like the top row
inline constexpr int PLASMA =
    17;  // touched by a shot: it and every bubble of the shot's colour pop
inline constexpr int COLOUR_TAKING = 19;  // a shot that takes a neighbour's colour as it lands
inline constexpr int BLAST = 20;          // a shot that pops everything within two steps
inline constexpr int FIRST_RESOURCE = 21;
inline constexpr int LAST_RESOURCE = 25;
// Squirrel bubbles are 100 x colour + 1, changing bubbles 3000 + colour; both match only their
// own kind.
inline constexpr int SQUIRREL_STEP = 100;
inline constexpr int CHANGING_BASE = 3000;

constexpr bool IsPlain(int id) {
    return id >= FIRST_COLOUR && id <= LAST_COLOUR;
}
constexpr bool IsResource(int id) {
    return id >= FIRST_RESOURCE && id <= LAST_RESOURCE;
}
constexpr int SquirrelOf(int colour) {
    return SQUIRREL_STEP * colour + 1;
}
constexpr bool IsSquirrel(int id) {
    return id > SQUIRREL_STEP && id % SQUIRREL_STEP == 1 && IsPlain((id - 1) / SQUIRREL_STEP) &&
           (id - 1) / SQUIRREL_STEP <= MAX_GENERATED_COLOURS;
}
constexpr int ChangingOf(int colour) {
    return CHANGING_BASE + colour;
}
constexpr bool IsChanging(int id) {
    return id > CHANGING_BASE && id <= CHANGING_BASE + MAX_GENERATED_COLOURS;
}

// The colour a bubble of kind `id` shows: its own for plain, squirrel and changing bubbles,
// 0 for every other kind.
constexpr int ColourOf(int id) {
    if (IsPlain(id)) return id;
    if (IsSquirrel(id)) return (id - 1) / SQUIRREL_STEP;
    if (IsChanging(id)) return id - CHANGING_BASE;
    return 0;
}

// The template that draws kind `id` ("EndlessColour3", "EndlessThunder", ...); "" for numbers
// that are no endless kind (a bubble without a data value asks for one), which draw nothing.
const char* TemplateOf(int id);

// The entry of the aiming dots' palette (the puzzle palette: blue, red, yellow, green, white,
// purple, pink) that a shot of kind `id` shows.
int ArrowDotOf(int id);

}  // namespace EndlessKinds
