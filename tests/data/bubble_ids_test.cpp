/*
 * Checks the numbering of bubble kinds in two steps: first the predicates and codes that classify
 * a number, then the lookup that turns a number into a template family, an index and a rotation.
 * Most tests walk a table of expected rows and print the number or predicate on failure, so one
 * bad entry can be found without a debugger. Draws that depend on chance reseed the shared random
 * generator first, which keeps each test repeatable and independent of the order they run in.
 * Lookups that may complain run under a log capture, so the warning itself is part of what is
 * checked.
 */
#include <gtest/gtest.h>

#include "tests/data/IdSets.h"

#include <set>

#include "data/BubbleIDs.h"
#include "data/BubblePrefabTable.h"
#include "engine/Log.h"
#include "engine/Random.h"

using namespace BubbleIDs;
using BubblePrefabTable::PrefabFamily;

namespace {

using id_sets::Join;
using id_sets::Range;

}  // namespace

// Every membership test against its exact set over the whole range of numbers the game uses:
// catches a neighbour value slipping in (74, 75 are no smoke; 4 is no normal colour).
TEST(BubbleIDs, MembershipTestsAcceptExactlyTheirKinds) {
    struct Case {
        const char* name;
        bool (*test)(int);
        std::set<int> members;
    };
    // Range includes both ends, so Range(78, 83) is six kinds. A new kind has to be added to the
    // set of each predicate that accepts it, or the sweep below fails.
    const Case cases[] = {
        {"IsNormalID", IsNormalID, {0, 1, 2, 3, 69, 70}},
        {"IsSmoke", IsSmoke, {72, 73, 76, 77}},
        {"IsCannon", IsCannon, Range(78, 83)},
        {"IsABounce", IsABounce, {22, 23, 29, 30, 33, 34, 41, 42, 43}},
        {"IsChain", IsChain, Join({Range(16, 18), Range(35, 40)})},
        {"IsLock", IsLock, Join({Range(19, 21), Range(44, 49)})},
        {"isRandomID", isRandomID, Join({{27, 28, 50}, Range(52, 61)})},
    };
    for (const auto& c : cases)
        for (int id = -2; id <= 1000; ++id)
            EXPECT_EQ(c.test(id), c.members.count(id) > 0) << c.name << "(" << id << ")";
}

// Each row is one direction, shared by chain and lock pieces: 17 (chain) and 20 (lock) both give
// code 3 and -60 degrees. The codes don't rise with the angle: 2 belongs to +60 and 3 to -60.
TEST(BubbleIDs, OrientationCodeAndRotationFollowTheGridAxes) {
    struct Case {
        std::vector<int> kinds;
        int lock;
        float rotation;
    };
    const Case cases[] = {
        {{16, 19, 35, 38, 44, 47}, 1, 0.0f},
        {{17, 20, 36, 39, 45, 48}, 3, -60.0f},
        {{18, 21, 37, 40, 46, 49}, 2, 60.0f},
    };
    for (const auto& c : cases) {
        for (int id : c.kinds) {
            EXPECT_EQ(LockCodeOf(id), c.lock) << id;
            EXPECT_EQ(TemplateRotationOf(id), c.rotation) << id;
        }
    }
    // Code 0 means the number has no lock direction, as for a bumper (22) or a plain colour (0).
    EXPECT_EQ(LockCodeOf(22), 0);
    EXPECT_EQ(LockCodeOf(0), 0);
}

// The identifiers have gaps, so the position can't come from one subtraction: 27, 28 and 50 take 0
// to 2, then 52 to 61 take 3 to 12. 51 lies between them and gives -1.
TEST(BubbleIDs, RandomIdentifierSelectsItsSetByPosition) {
    EXPECT_EQ(RandomSetIndex(27), 0);
    EXPECT_EQ(RandomSetIndex(28), 1);
    EXPECT_EQ(RandomSetIndex(50), 2);
    EXPECT_EQ(RandomSetIndex(52), 3);
    EXPECT_EQ(RandomSetIndex(61), 12);
    EXPECT_EQ(RandomSetIndex(51), -1);

    engine::Random::InitState(7);
    std::vector<std::vector<int>> sets(13);
    // Only the last of the 13 sets is filled, so 61 must reach index 12 to draw 69. The 200 draws
    // have to show both members and no other colour.
    sets[12] = {69, 3};
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(GetRandomNormalBubble(61, sets));
    EXPECT_EQ(seen, (std::set<int>{3, 69}));
}

TEST(BubbleIDs, RandomIdentifierWithoutItsSetDrawsAPlainColourInsteadOfReadingPastTheList) {
    engine::Random::InitState(3);
    // Covers both ways a set can be absent: 28 finds an empty set at index 1, while 50 and 61
    // point past the end of the two-entry list.
    const std::vector<std::vector<int>> sets = {{1}, {}};
    for (int value : {28, 50, 61}) {
        const int colour = GetRandomNormalBubble(value, sets);
        EXPECT_GE(colour, 0);
        EXPECT_LE(colour, 3);
    }
}

TEST(BubblePrefabTable, KindsMapToTheirTemplateAndRotation) {
    struct Case {
        int id;
        PrefabFamily family;
        int index;
        float rotation;
    };
    // Turned pieces reuse the template of their unturned kind: 37 takes chain template 35 at 60
    // degrees. For normal bubbles the index parts from the number after 4, with 69 at 5 and 70 at
    // 6.
    const Case cases[] = {
        {0, PrefabFamily::Normal, 0, 0},         {3, PrefabFamily::Normal, 3, 0},
        {4, PrefabFamily::Normal, 4, 0},         {69, PrefabFamily::Normal, 5, 0},
        {70, PrefabFamily::Normal, 6, 0},        {5, PrefabFamily::Fire, 0, 0},
        {7, PrefabFamily::Leaf, 0, 0},           {10, PrefabFamily::Metal, 0, 0},
        {12, PrefabFamily::Ice, 0, 0},           {13, PrefabFamily::Special, 2, 0},
        {63, PrefabFamily::Special, 3, 0},       {15, PrefabFamily::DragonEgg, 0, 0},
        {17, PrefabFamily::Chain, 16, -60},      {18, PrefabFamily::Chain, 16, 60},
        {37, PrefabFamily::Chain, 35, 60},       {39, PrefabFamily::Chain, 38, -60},
        {20, PrefabFamily::Lock, 19, -60},       {46, PrefabFamily::Lock, 44, 60},
        {47, PrefabFamily::Lock, 47, 0},         {22, PrefabFamily::Bumper, 0, 0},
        {23, PrefabFamily::Bumper, 1, 0},        {29, PrefabFamily::Bumper, 0, -60},
        {34, PrefabFamily::Bumper, 1, 60},       {42, PrefabFamily::Bumper, 2, -60},
        {64, PrefabFamily::LanternDrain, 0, 0},  {67, PrefabFamily::Gift, 0, 0},
        {76, PrefabFamily::Smoke, 0, 0},         {83, PrefabFamily::Cannon, 0, 0},
        {999, PrefabFamily::None, 0, 0},         {100, PrefabFamily::Kid, 0, 0},
        {156, PrefabFamily::DragonEffect, 0, 0}, {157, PrefabFamily::ScoreText, 0, 0},
        {200, PrefabFamily::Badboon, 0, 0},      {300, PrefabFamily::Plus, 0, 0},
    };
    engine::LogCapture log;
    for (const auto& c : cases) {
        const auto choice = BubblePrefabTable::GetBubbleWithID(c.id, 1);
        EXPECT_EQ(choice.family, c.family) << c.id;
        EXPECT_EQ(choice.index, c.index) << c.id;
        EXPECT_EQ(choice.rotationZ, c.rotation) << c.id;
        // -1 says the number was found and no substitute colour was drawn.
        EXPECT_EQ(choice.replacementColour, -1) << c.id;
    }
    EXPECT_TRUE(log.Messages().empty());
}

TEST(BubblePrefabTable, NumberThatIsNoKindWarnsAndGivesAReplacementColour) {
    engine::Random::InitState(11);
    for (int id : {14, 24, 25, 55, 62, 71, 74, 75, 84, -3}) {
        // A new capture for each number keeps the count at one warning per lookup; the ASSERT
        // stops the test before Messages()[0] could read an empty list.
        engine::LogCapture log;
        const auto choice = BubblePrefabTable::GetBubbleWithID(id, 1);
        ASSERT_EQ(log.Messages().size(), 1u) << id;
        EXPECT_EQ(log.Messages()[0].text,
                  "WARNING !!!!!!!!!!!!!!!!!!! ID NOT EXIST  -> " + std::to_string(id));
        EXPECT_GE(choice.replacementColour, 0) << id;
        EXPECT_LE(choice.replacementColour, 3) << id;
        EXPECT_EQ(choice.family, PrefabFamily::Normal);
        EXPECT_EQ(choice.index, choice.replacementColour);
    }
}

// The random template widens to purple and pink only after level 210.
TEST(BubblePrefabTable, RandomColourTemplatesUseTheSecondColourSetAboveLevel210) {
    engine::Random::InitState(5);
    for (int level : {210, 211}) {
        std::set<int> seen;
        for (int i = 0; i < 300; ++i)
            for (int id : {27, 28, 50, 51, 54}) {
                // 51 is drawn here like the others, although RandomSetIndex gives it no set.
                const auto choice = BubblePrefabTable::GetBubbleWithID(id, level);
                EXPECT_EQ(choice.family, PrefabFamily::Normal);
                EXPECT_EQ(choice.replacementColour, -1);
                seen.insert(choice.index);
            }
        // Comparing whole sets catches a missing colour as well as an extra one. Index 5 is the
        // template of kind 69; index 6, kind 70, must not turn up at either level.
        const std::set<int> expected =
            level == 210 ? std::set<int>{0, 1, 2, 3} : std::set<int>{0, 1, 2, 3, 4, 5};
        EXPECT_EQ(seen, expected);
    }
}

// Having a template doesn't imply a sprite index: 69 has normal template 5 but gives -1 here.
TEST(BubblePrefabTable, SpritesExistForTheFirstFiveNumbersOnly) {
    for (int id = 0; id <= 4; ++id) EXPECT_EQ(BubblePrefabTable::BubbleSpriteIndex(id), id);
    for (int id : {-1, 5, 69, 999}) EXPECT_EQ(BubblePrefabTable::BubbleSpriteIndex(id), -1);
}
