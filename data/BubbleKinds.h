// What every bubble kind (`ID`) is, one row per kind: the board, the launcher, the bubble entity,
// the bot and the template registry ask this table instead of comparing kind numbers, so that a
// new kind is one row, its art, and only the rule that is really new.
#pragma once

#include <cstdint>
#include <span>

#include "data/BubblePrefabTable.h"

namespace BubbleKinds {

// The three axes of the hexagonal grid. The values are the bubble's `Lock` code.
enum class Axis : std::uint8_t {
    None = 0,
    Row = 1,          // template turned 0 degrees
    RisingRight = 2,  // +60 degrees
    RisingLeft = 3,   // -60 degrees
};

enum class Link : std::uint8_t { None, Chain, Lock };

// Which walk from a lock takes a chain piece: a link lies anywhere along the lock's axis, an end
// piece only on the lock's left side (the walk that steps left along its axis) or right side.
enum class ChainSide : std::uint8_t { None, Both, Left, Right };

// How a bumper turns a shot. The direction is the row's `axis`.
enum class Bumper : std::uint8_t {
    None,
    Plain,       // reflects by its axis
    SideMirror,  // also turns back horizontally a shot that meets its flat side
    WallCorner,  // also settles a shot below it when it stands at a side wall on an odd row
};

// What a landed shot does to this bubble when it touches it.
enum class Touch : std::uint8_t {
    None,
    PopsLoneShot,     // the shot pops when it has no normal-coloured neighbour (spike)
    PopsWhenTouched,  // the touched bubble pops (cloud, smoke, lantern drain, neutralised)
    SetsOffDeath,     // the death sequence starts when the shot has no normal-coloured neighbour
};

// Bubbles that change on every turn, kept by the controller in their own lists.
enum class Turn : std::uint8_t { None, Morph, Smoke, Cannon };

// How the template entry of the row is chosen.
enum class Pick : std::uint8_t {
    Missing,        // no template: the registry warns and draws a colour instead
    Fixed,          // entry `templateIndex` of `prefab`
    RandomByLevel,  // a random normal template, widening to six above level 210
    RandomPlain,    // a random colour 0-3 (the morph bubble under its overlay)
};

// Colour entry of the aiming dots for shots that show no colour of their own.
inline constexpr std::int8_t WHITE_DOT = 4;

struct BubbleKind {
    int id = 0;
    const char* name = "no kind";
    bool matchable = false;  // a normal colour: matches bubbles of the same `ID`
    bool removable = false;  // the special processes (fire, water, vine, sun, sweeps) may take it
    bool rainbowTarget = false;        // the rainbow shot searches a group from it
    bool forcedShot = false;           // a level may force it as the first or second shot
    std::int8_t lantern = -1;          // the lantern its colour fills, -1 for none
    std::int8_t arrowDot = WHITE_DOT;  // colour entry of the aiming dots
    int power = 0;                     // `effectID` bit it carries on the board
    Link link = Link::None;
    ChainSide chainSide = ChainSide::None;
    Axis axis = Axis::None;  // a chain's or lock's orientation, a bumper's direction
    Bumper bumper = Bumper::None;
    Touch touch = Touch::None;
    bool drainsLanterns = false;  // touching or popping it empties every lantern
    bool holdsUp = false;         // what hangs from it stays when the ceiling is cut away (cloud)
    bool antiBooster = false;     // its presence shows the anti booster for its kind
    // The super-aim hint leaves it as it is while a powered or booster shot is loaded.
    bool hintKeepsForPower = false;
    bool gift = false;  // opens into a prize of the level's gift table
    Turn turn = Turn::None;
    bool coveredAtStart = false;    // a smoke bubble whose cover shows when the level starts
    bool smallCover = false;        // a smoke bubble whose cover is drawn smaller
    std::int8_t index = -1;         // place in its family: cannon k, gift section, random set
    bool randomIdentifier = false;  // resolved into a colour of a random set at load
    bool templateOnly = false;      // a template key, never a bubble's `ID`
    BubblePrefabTable::PrefabFamily prefab = BubblePrefabTable::PrefabFamily::None;
    Pick pick = Pick::Missing;
    int templateIndex = 0;  // entry in the family, the first kind for chains and locks
};

// The row of `id`; numbers that are no kind answer a row that is nothing, negative numbers one
// that is only removable.
const BubbleKind& Kind(int id);

// Every row of the table, in ascending `id`.
std::span<const BubbleKind> All();

// Rotation about z, in degrees, of a template drawn along `axis`.
float RotationOf(Axis axis);

// Whether chain kind `id` belongs to a lock along `axis`, on the lock's `side`.
bool ChainsTo(int id, Axis axis, ChainSide side);

}  // namespace BubbleKinds
