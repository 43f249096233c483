// The kind table against the game's identifier scheme: every property that code branches on
// holds for exactly its kinds over the whole range of numbers, so that a row with a wrong flag,
// axis or side shows up here and not as a shot that bounces the wrong way.
#include <gtest/gtest.h>

#include "tests/data/IdSets.h"

#include <functional>
#include <set>

#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "play/ArrowController.h"

using BubbleKinds::Axis;
using BubbleKinds::BubbleKind;
using BubbleKinds::Bumper;
using BubbleKinds::ChainSide;
using BubbleKinds::Kind;
using BubbleKinds::Touch;
using BubbleKinds::Turn;
using Family = BubblePrefabTable::PrefabFamily;

namespace {

using id_sets::Join;
using id_sets::Range;

struct Membership {
    const char* property;
    std::function<bool(int)> holds;
    std::set<int> kinds;
};

void ExpectExactly(const Membership& m) {
    for (int id = -3; id <= 1001; ++id)
        EXPECT_EQ(m.holds(id), m.kinds.count(id) > 0) << m.property << " of " << id;
}

bool BumperAlong(int id, Axis axis) {
    return Kind(id).bumper != Bumper::None && Kind(id).axis == axis;
}

}  // namespace

// Numbers below zero count as removable (the processes take every number below 10); the
// numbers the table does not list (14, 24, 25, 31, 32, 62, 71, 74, 75, ...) are no kind at all.
TEST(BubbleKinds, BoardRulesHoldForExactlyTheirKinds) {
    const Membership cases[] = {
        {"removable", [](int id) { return Kind(id).removable; },
         Join({Range(-3, -1),
               Range(0, 9),
               {12, 13},
               Range(19, 21),
               Range(44, 49),
               {26, 63, 64},
               {69, 70, 72, 73, 76, 77},
               Range(78, 83)})},
        {"rainbow target", [](int id) { return Kind(id).rainbowTarget; }, Range(0, 4)},
        {"forced shot", [](int id) { return Kind(id).forcedShot; }, Join({Range(0, 4), {69, 70}})},
        {"pops the lone shot", [](int id) { return Kind(id).touch == Touch::PopsLoneShot; }, {11}},
        {"pops when touched",
         [](int id) { return Kind(id).touch == Touch::PopsWhenTouched; },
         {63, 64, 72, 73, 76, 77, 999}},
        {"sets off death", [](int id) { return Kind(id).touch == Touch::SetsOffDeath; }, {13}},
        {"drains lanterns", [](int id) { return Kind(id).drainsLanterns; }, {64}},
        {"holds up", [](int id) { return Kind(id).holdsUp; }, {63}},
        {"anti booster", [](int id) { return Kind(id).antiBooster; }, {13, 64}},
        {"hint keeps for power", [](int id) { return Kind(id).hintKeepsForPower; }, {10, 11, 13}},
        {"gift", [](int id) { return BubbleIDs::IsGift(id); }, Range(65, 68)},
        {"morph", [](int id) { return Kind(id).turn == Turn::Morph; }, {26}},
        {"smoke covered at start", [](int id) { return Kind(id).coveredAtStart; }, {72, 76}},
        {"small smoke cover", [](int id) { return Kind(id).smallCover; }, {76, 77}},
        {"template key only",
         [](int id) { return Kind(id).templateOnly; },
         {100, 156, 157, 200, 300}},
    };
    for (const auto& c : cases) ExpectExactly(c);
}

// The deflection groups of the board and the arrow's two cases: a row with the wrong axis
// turns a shot the mirrored way, one with the wrong bumper rule misses the wall corner.
TEST(BubbleKinds, BumpersDeflectByTheirAxisAndRule) {
    const Membership cases[] = {
        {"flat bumper", [](int id) { return BumperAlong(id, Axis::Row); }, {22, 23, 41}},
        {"bumper rising left",
         [](int id) { return BumperAlong(id, Axis::RisingLeft); },
         {29, 33, 42}},
        {"bumper rising right",
         [](int id) { return BumperAlong(id, Axis::RisingRight); },
         {30, 34, 43}},
        {"side mirror", [](int id) { return Kind(id).bumper == Bumper::SideMirror; }, {23, 41}},
        {"wall corner", [](int id) { return Kind(id).bumper == Bumper::WallCorner; }, {34, 42}},
    };
    for (const auto& c : cases) ExpectExactly(c);
    for (int id : {29, 33, 42}) EXPECT_EQ(BubbleIDs::TemplateRotationOf(id), -60.0f) << id;
    for (int id : {30, 34, 43}) EXPECT_EQ(BubbleIDs::TemplateRotationOf(id), 60.0f) << id;
    EXPECT_EQ(BubbleIDs::LockCodeOf(29), 0) << "a bumper is no lock";
}

// Which chain pieces each of a lock's two walks collects: the link of the lock's own axis, and
// the end piece of the walk's side only.
TEST(BubbleKinds, LockWalksCollectTheLinkAndTheEndPieceOfTheirSide) {
    struct Case {
        Axis axis;
        ChainSide side;
        std::set<int> chains;
    };
    const Case cases[] = {
        {Axis::Row, ChainSide::Left, {16, 35}},
        {Axis::Row, ChainSide::Right, {16, 38}},
        {Axis::RisingRight, ChainSide::Right, {18, 40}},
        {Axis::RisingRight, ChainSide::Left, {18, 37}},
        {Axis::RisingLeft, ChainSide::Left, {17, 36}},
        {Axis::RisingLeft, ChainSide::Right, {17, 39}},
    };
    for (const auto& c : cases)
        for (int id = -3; id <= 1001; ++id)
            EXPECT_EQ(BubbleKinds::ChainsTo(id, c.axis, c.side), c.chains.count(id) > 0)
                << id << " on axis " << static_cast<int>(c.axis) << " side "
                << static_cast<int>(c.side);
}

TEST(BubbleKinds, PowerKindsCarryTheirEffectBitsAndNothingElseDoes) {
    const std::pair<int, int> bits[] = {{5, BubbleIDs::POWER_FIRE},
                                        {6, BubbleIDs::POWER_WATER},
                                        {7, BubbleIDs::POWER_VINE},
                                        {8, BubbleIDs::POWER_SUN}};
    int all = 0;
    for (auto [id, bit] : bits) {
        EXPECT_EQ(Kind(id).power, bit) << id;
        all |= bit;
    }
    EXPECT_EQ(all, BubbleIDs::POWER_DRAGON);
    EXPECT_EQ(BubbleIDs::POWER_DRAGON, 15);
    EXPECT_EQ(BubbleIDs::POWER_RAINBOW & BubbleIDs::POWER_DRAGON, 0);
    for (const BubbleKind& k : BubbleKinds::All()) {
        if (k.id < 5 || k.id > 8) {
            EXPECT_EQ(k.power, 0) << k.id;
        }
    }
}

// Cannon k takes the level's k-th cannon settings, gift k its k-th prize section and random
// identifier k its k-th colour set: an index off by one hands a bubble someone else's data.
TEST(BubbleKinds, NumberedFamiliesCountFromTheirFirstKind) {
    for (int id = 78; id <= 83; ++id) {
        EXPECT_EQ(Kind(id).turn, Turn::Cannon) << id;
        EXPECT_EQ(Kind(id).index, id - 78) << id;
    }
    for (int id = 65; id <= 68; ++id) EXPECT_EQ(Kind(id).index, id - 65) << id;
    for (size_t set = 0; set < BubbleIDs::RandomRange.size(); ++set)
        EXPECT_EQ(Kind(BubbleIDs::RandomRange[set]).index, static_cast<int>(set));
}

// Every drawn row names an entry the registry holds: seven normal, four special and three
// bumper templates, three chain and three lock families.
TEST(BubbleKinds, DrawnRowsNameTemplatesThatExist) {
    for (const BubbleKind& k : BubbleKinds::All()) {
        if (k.pick != BubbleKinds::Pick::Fixed) continue;
        const int i = k.templateIndex;
        switch (k.prefab) {
            case Family::Normal:
                EXPECT_TRUE(i >= 0 && i <= 6) << k.id;
                break;
            case Family::Special:
                EXPECT_TRUE(i == 2 || i == 3) << k.id;
                break;
            case Family::Bumper:
                EXPECT_TRUE(i >= 0 && i <= 2) << k.id;
                break;
            case Family::Chain:
                EXPECT_TRUE(i == 16 || i == 35 || i == 38) << k.id;
                break;
            case Family::Lock:
                EXPECT_TRUE(i == 19 || i == 44 || i == 47) << k.id;
                break;
            default:
                EXPECT_EQ(i, 0) << k.id;
        }
    }
}

// Lantern colours show their own dot colour unless they carry powers; purple and pink always
// show theirs; every other kind shows white.
TEST(BubbleKinds, AimingDotsTakeTheShotsColour) {
    struct Case {
        int id, effectID, dot;
    };
    const Case cases[] = {
        {0, 0, 0},  {3, 0, 3}, {2, -1, 2}, {1, 4, 4},  {69, 0, 6},  {70, 0, 5},
        {69, 8, 6}, {4, 0, 4}, {9, 16, 4}, {26, 0, 4}, {999, 0, 4}, {-1, 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ArrowController::PaletteIndex(c.id, c.effectID), c.dot)
            << c.id << " with powers " << c.effectID;
}
