/*
 * Builds the table of bubble kinds at compile time and answers look-ups in it. Small row makers
 * start from a default row, set what a family shares and wrap one another to add traits. Their
 * results stand in kRows by ascending number, and MakeIndex derives from them an array that leads
 * from a number to its row. A static_assert guards the order and the ranges this relies on. Kind
 * hands out references to these constant rows, so callers may keep them for the whole run.
 */
#include "data/BubbleKinds.h"

#include <array>

#include "data/BubbleIDs.h"

namespace BubbleKinds {
namespace {

using namespace BubbleIDs;
using F = BubblePrefabTable::PrefabFamily;

// Row makers, one per family; each fills what its family shares and leaves the rest default.
constexpr BubbleKind Drawn(int id, const char* name, F prefab, int templateIndex = 0) {
    BubbleKind k;
    k.id = id;
    k.name = name;
    k.prefab = prefab;
    // A maker that needs another choice of template overwrites this afterwards, as Morph does.
    k.pick = Pick::Fixed;
    k.templateIndex = templateIndex;
    return k;
}

// Takes the row by value and returns the changed copy, so it can wrap any other maker. Rows built
// without it keep removable false, and the special processes leave those kinds alone.
constexpr BubbleKind Removable(BubbleKind k) {
    k.removable = true;
    return k;
}

// Template, lantern and dot are separate numbers because they do not run in step: purple uses
// template 5 with dot 6, pink template 6 with dot 5, and neither fills a lantern (-1).
constexpr BubbleKind Colour(int id, const char* name, int templateIndex, int lantern, int dot,
                            bool rainbowTarget) {
    BubbleKind k = Removable(Drawn(id, name, F::Normal, templateIndex));
    k.matchable = true;
    k.forcedShot = true;
    k.rainbowTarget = rainbowTarget;
    k.lantern = static_cast<std::int8_t>(lantern);
    k.arrowDot = static_cast<std::int8_t>(dot);
    return k;
}

constexpr BubbleKind Power(int id, const char* name, F prefab, int bit) {
    BubbleKind k = Removable(Drawn(id, name, prefab));
    k.power = bit;
    return k;
}

// The family argument is the first kind of the group and becomes templateIndex, so 16, 17 and 18
// share entry 16 and differ only by axis. Chains are not removable, unlike locks.
constexpr BubbleKind Chain(int id, ChainSide side, Axis axis, int family) {
    BubbleKind k = Drawn(id, "chain", F::Chain, family);
    k.link = Link::Chain;
    k.chainSide = side;
    k.axis = axis;
    return k;
}

constexpr BubbleKind LockOf(int id, Axis axis, int family) {
    BubbleKind k = Removable(Drawn(id, "lock", F::Lock, family));
    k.link = Link::Lock;
    k.axis = axis;
    return k;
}

// The way of bouncing is passed for each row because it does not follow from template or axis
// alone: rising right is a wall corner on template B (34) but plain on template C (43).
constexpr BubbleKind BumperOf(int id, Bumper bumper, Axis axis, int templateIndex) {
    BubbleKind k = Drawn(id, "bumper", F::Bumper, templateIndex);
    k.bumper = bumper;
    k.axis = axis;
    return k;
}

// The set must equal the identifier's position in RandomRange, since RandomSetIndex returns it as
// the index into the level's sets: 52 stands at position 3 and draws from set 3.
constexpr BubbleKind Random(int id, int set, Pick pick) {
    BubbleKind k;
    k.id = id;
    k.name = "random colour";
    k.randomIdentifier = true;
    k.index = static_cast<std::int8_t>(set);
    // With Pick::Missing the family stays None, so the row names no template at all.
    if (pick != Pick::Missing) k.prefab = F::Normal;
    k.pick = pick;
    return k;
}

constexpr BubbleKind Smoke(int id, bool covered, bool small) {
    BubbleKind k = Removable(Drawn(id, "smoke", F::Smoke));
    k.touch = Touch::PopsWhenTouched;
    k.turn = Turn::Smoke;
    k.coveredAtStart = covered;
    k.smallCover = small;
    return k;
}

// Stores the place within a family counted from 0: cannon 80 gets 80 - 78 = 2, and gift 68 gets 68
// - 65 = 3.
constexpr BubbleKind Numbered(BubbleKind k, int index) {
    k.index = static_cast<std::int8_t>(index);
    return k;
}

constexpr BubbleKind Cannon(int id) {
    BubbleKind k = Removable(Drawn(id, "cannon", F::Cannon));
    k.turn = Turn::Cannon;
    return Numbered(k, id - CANNON_FIRST);
}

constexpr BubbleKind Gift(int id) {
    BubbleKind k = Drawn(id, "gift", F::Gift);
    k.gift = true;
    return Numbered(k, id - GIFT_FIRST);
}

// These numbers share the table with real kinds, so they must not collide with any bubble's
// number. Code that walks All can tell them apart by templateOnly.
constexpr BubbleKind TemplateKey(int id, const char* name, F prefab) {
    BubbleKind k = Drawn(id, name, prefab);
    k.templateOnly = true;
    return k;
}

constexpr BubbleKind KeepsHint(BubbleKind k) {
    k.hintKeepsForPower = true;
    return k;
}

// Not removable, so the special processes pass it by; the touch rule acts on the shot and not on
// the spike.
constexpr BubbleKind Spike() {
    BubbleKind k = KeepsHint(Drawn(SPIKE, "spike", F::Spike));
    k.touch = Touch::PopsLoneShot;
    return k;
}

// Removable, unlike the spike, so a special process may take it.
constexpr BubbleKind Death() {
    BubbleKind k = KeepsHint(Removable(Drawn(DEATH, "death", F::Special, 2)));
    k.touch = Touch::SetsOffDeath;
    k.antiBooster = true;
    return k;
}

constexpr BubbleKind Morph() {
    BubbleKind k = Removable(Drawn(MORPH, "morph", F::Normal));
    // Replaces the Fixed choice that Drawn has set, and so has to come after that call.
    k.pick = Pick::RandomPlain;
    k.turn = Turn::Morph;
    return k;
}

// Built from the default row and without randomIdentifier, so RandomSetIndex(51) answers -1
// although its neighbours 50 and 52 are random identifiers.
constexpr BubbleKind KidHolderNumber() {
    BubbleKind k;
    k.id = SUB_KID;
    k.name = "kid-holder number";
    k.prefab = F::Normal;
    k.pick = Pick::RandomByLevel;
    return k;
}

constexpr BubbleKind Cloud() {
    BubbleKind k = Removable(Drawn(CLOUD, "cloud", F::Special, 3));
    k.touch = Touch::PopsWhenTouched;
    k.holdsUp = true;
    return k;
}

constexpr BubbleKind LanternDrain() {
    BubbleKind k = Removable(Drawn(LANTERN_DRAIN, "lantern drain", F::LanternDrain));
    k.touch = Touch::PopsWhenTouched;
    k.drainsLanterns = true;
    k.antiBooster = true;
    return k;
}

// Has no template family and is not removable; a landed shot that touches it is what pops it.
constexpr BubbleKind Neutralised() {
    BubbleKind k = Drawn(NEUTRALISED, "neutralised", F::None);
    k.touch = Touch::PopsWhenTouched;
    return k;
}

// Can be forced as a shot and targeted by the rainbow, yet matchable stays false, so IsNormalID(4)
// is false. It also keeps the defaults of no lantern and a white aiming dot.
constexpr BubbleKind FifthNormal() {
    BubbleKind k = Removable(Drawn(FIFTH_NORMAL, "fifth normal", F::Normal, 4));
    k.forcedShot = true;
    k.rainbowTarget = true;
    return k;
}

// A new kind goes in at the place its number demands, or the build stops at the assert below. The
// row count is deduced from the list, so no size needs changing.
constexpr auto kRows = std::to_array<BubbleKind>({
    Colour(BLUE, "blue", 0, 0, 0, true),
    Colour(RED, "red", 1, 1, 1, true),
    Colour(YELLOW, "yellow", 2, 2, 2, true),
    Colour(GREEN, "green", 3, 3, 3, true),
    FifthNormal(),
    Power(FIRE, "fire power", F::Fire, POWER_FIRE),
    Power(WATER, "water power", F::Water, POWER_WATER),
    Power(VINE, "vine power", F::Leaf, POWER_VINE),
    Power(SUN, "sun power", F::Sun, POWER_SUN),
    Removable(Drawn(RAINBOW, "rainbow", F::Rainbow)),
    KeepsHint(Drawn(METAL, "metal", F::Metal)),
    Spike(),
    Removable(Drawn(FROZEN, "frozen", F::Ice)),
    Death(),
    Drawn(DRAGON_EGG, "dragon egg", F::DragonEgg),
    Chain(CHAIN_FLAT, ChainSide::Both, Axis::Row, CHAIN_FLAT),
    Chain(CHAIN_RISING_LEFT, ChainSide::Both, Axis::RisingLeft, CHAIN_FLAT),
    Chain(CHAIN_RISING_RIGHT, ChainSide::Both, Axis::RisingRight, CHAIN_FLAT),
    LockOf(LOCK_A_FLAT, Axis::Row, LOCK_A_FLAT),
    LockOf(LOCK_A_RISING_LEFT, Axis::RisingLeft, LOCK_A_FLAT),
    LockOf(LOCK_A_RISING_RIGHT, Axis::RisingRight, LOCK_A_FLAT),
    BumperOf(BUMPER_A_FLAT, Bumper::Plain, Axis::Row, 0),
    BumperOf(BUMPER_B_FLAT, Bumper::SideMirror, Axis::Row, 1),
    Morph(),
    Random(RandomRange[0], 0, Pick::RandomByLevel),
    Random(RandomRange[1], 1, Pick::RandomByLevel),
    BumperOf(BUMPER_A_RISING_LEFT, Bumper::Plain, Axis::RisingLeft, 0),
    BumperOf(BUMPER_A_RISING_RIGHT, Bumper::Plain, Axis::RisingRight, 0),
    BumperOf(BUMPER_B_RISING_LEFT, Bumper::Plain, Axis::RisingLeft, 1),
    BumperOf(BUMPER_B_RISING_RIGHT, Bumper::WallCorner, Axis::RisingRight, 1),
    Chain(CHAIN_END_LEFT_FLAT, ChainSide::Left, Axis::Row, CHAIN_END_LEFT_FLAT),
    Chain(CHAIN_END_LEFT_RISING_LEFT, ChainSide::Left, Axis::RisingLeft, CHAIN_END_LEFT_FLAT),
    Chain(CHAIN_END_LEFT_RISING_RIGHT, ChainSide::Left, Axis::RisingRight, CHAIN_END_LEFT_FLAT),
    Chain(CHAIN_END_RIGHT_FLAT, ChainSide::Right, Axis::Row, CHAIN_END_RIGHT_FLAT),
    Chain(CHAIN_END_RIGHT_RISING_LEFT, ChainSide::Right, Axis::RisingLeft, CHAIN_END_RIGHT_FLAT),
    Chain(CHAIN_END_RIGHT_RISING_RIGHT, ChainSide::Right, Axis::RisingRight, CHAIN_END_RIGHT_FLAT),
    BumperOf(BUMPER_C_FLAT, Bumper::SideMirror, Axis::Row, 2),
    BumperOf(BUMPER_C_RISING_LEFT, Bumper::WallCorner, Axis::RisingLeft, 2),
    BumperOf(BUMPER_C_RISING_RIGHT, Bumper::Plain, Axis::RisingRight, 2),
    LockOf(LOCK_B_FLAT, Axis::Row, LOCK_B_FLAT),
    LockOf(LOCK_B_RISING_LEFT, Axis::RisingLeft, LOCK_B_FLAT),
    LockOf(LOCK_B_RISING_RIGHT, Axis::RisingRight, LOCK_B_FLAT),
    LockOf(LOCK_C_FLAT, Axis::Row, LOCK_C_FLAT),
    LockOf(LOCK_C_RISING_LEFT, Axis::RisingLeft, LOCK_C_FLAT),
    LockOf(LOCK_C_RISING_RIGHT, Axis::RisingRight, LOCK_C_FLAT),
    Random(RandomRange[2], 2, Pick::RandomByLevel),
    // 51 is the kid holder's sub type; as a kind number it only draws a random normal template.
    KidHolderNumber(),
    Random(RandomRange[3], 3, Pick::RandomByLevel),
    Random(RandomRange[4], 4, Pick::RandomByLevel),
    Random(RandomRange[5], 5, Pick::RandomByLevel),
    // The later random identifiers are resolved at load and have no template of their own.
    Random(RandomRange[6], 6, Pick::Missing),
    Random(RandomRange[7], 7, Pick::Missing),
    Random(RandomRange[8], 8, Pick::Missing),
    Random(RandomRange[9], 9, Pick::Missing),
    Random(RandomRange[10], 10, Pick::Missing),
    Random(RandomRange[11], 11, Pick::Missing),
    Random(RandomRange[12], 12, Pick::Missing),
    Cloud(),
    LanternDrain(),
    Gift(GIFT_FIRST),
    Gift(GIFT_FIRST + 1),
    Gift(GIFT_FIRST + 2),
    Gift(GIFT_LAST),
    Colour(PURPLE, "purple", 5, -1, 6, false),
    Colour(PINK, "pink", 6, -1, 5, false),
    Smoke(SMOKE_COVERED, true, false),
    Smoke(SMOKE_UNCOVERED, false, false),
    Smoke(SMALL_SMOKE_COVERED, true, true),
    Smoke(SMALL_SMOKE_UNCOVERED, false, true),
    Cannon(CANNON_FIRST),
    Cannon(CANNON_FIRST + 1),
    Cannon(CANNON_FIRST + 2),
    Cannon(CANNON_FIRST + 3),
    Cannon(CANNON_FIRST + 4),
    Cannon(CANNON_LAST),
    TemplateKey(TEMPLATE_KID, "kid", F::Kid),
    TemplateKey(TEMPLATE_DRAGON_EFFECT, "dragon effect", F::DragonEffect),
    TemplateKey(TEMPLATE_SCORE_TEXT, "score text", F::ScoreText),
    TemplateKey(TEMPLATE_BADBOON, "badboon", F::Badboon),
    TemplateKey(TEMPLATE_PLUS, "plus", F::Plus),
    Neutralised(),
});

// Every number the table can hold maps to its row + 1, so that a look-up costs one read; 0 is
// no row.
constexpr int kLastNumber = NEUTRALISED;
using RowIndex = std::array<std::uint8_t, kLastNumber + 1>;

constexpr RowIndex MakeIndex() {
    // The braces zero every entry, which is what marks numbers without a row.
    RowIndex index{};
    // Storing i + 1 keeps the first row apart from "no row": BLUE is row 0 and gets the value 1.
    for (std::size_t i = 0; i < kRows.size(); ++i)
        index[static_cast<std::size_t>(kRows[i].id)] = static_cast<std::uint8_t>(i + 1);
    return index;
}
constexpr RowIndex kIndex = MakeIndex();

// Comparing neighbours with >= rejects duplicates as well as wrong order. Once the order holds,
// the first and last numbers bound all the others. Fewer than 255 rows keeps i + 1 within the
// 8-bit index entries.
constexpr bool Ascending() {
    for (std::size_t i = 1; i < kRows.size(); ++i)
        if (kRows[i - 1].id >= kRows[i].id) return false;
    return kRows.size() < 255 && kRows.back().id <= kLastNumber && kRows.front().id >= 0;
}
static_assert(Ascending(), "kind rows are listed once each, by ascending number");

// Its id reads 0, the same as BLUE's, so an unknown number shows by its other fields, such as
// matchable being false, and not by id.
constexpr BubbleKind NoKind() {
    return BubbleKind{};
}

// Below zero stands no kind, yet the special processes take such a bubble: they remove every
// number below 10.
constexpr BubbleKind BelowZero() {
    BubbleKind k;
    // All negative numbers share this row, so Kind(-5).id is -1 and not the number asked for.
    k.id = -1;
    k.removable = true;
    return k;
}

constexpr BubbleKind kNoKind = NoKind();
constexpr BubbleKind kBelowZero = BelowZero();

}  // namespace

const BubbleKind& Kind(int id) {
    // Both range tests must come before the array read, as kIndex covers only 0 to 999. Number 15
    // finds entry 15 and returns kRows[14]; number 14 has no row, finds 0 and returns kNoKind.
    if (id < 0) return kBelowZero;
    if (id > kLastNumber) return kNoKind;
    const std::uint8_t row = kIndex[static_cast<std::size_t>(id)];
    return row == 0 ? kNoKind : kRows[row - 1];
}

// The span also holds random identifiers and template keys, so a caller that wants only placeable
// bubbles has to filter. The two fallback rows are not in it.
std::span<const BubbleKind> All() {
    return kRows;
}

float RotationOf(Axis axis) {
    switch (axis) {
        case Axis::RisingLeft:
            return -60.0f;
        case Axis::RisingRight:
            return 60.0f;
        // Row and None both land here: a template along the row is drawn unturned.
        default:
            return 0.0f;
    }
}

bool ChainsTo(int id, Axis axis, ChainSide side) {
    // The link test comes first in the condition because locks and bumpers carry an axis too. For
    // a rising-left lock, end piece 36 passes on the left side and fails on the right, while link
    // 17 passes on both.
    const BubbleKind& k = Kind(id);
    return k.link == Link::Chain && k.axis == axis &&
           (k.chainSide == ChainSide::Both || k.chainSide == side);
}

}  // namespace BubbleKinds
