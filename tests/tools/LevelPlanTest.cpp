// The level plan and the generator that turns its rows into the shipped level files: the files
// must be what the plan makes today, or a change to the generator or the plan reaches the
// players without its levels being made and certified again.
#include <gtest/gtest.h>

#include "data/LevelWriter.h"
#include "engine/Files.h"
#include "tools/levelgen/LevelDesign.h"
#include "tools/levelgen/LevelPlan.h"

namespace {

const std::string kLevels = LR_SOURCE_DIR "/assets/levels";

}  // namespace

TEST(ShippedPlan, MakesEveryShippedLevelFileAsItIs) {
    std::string error;
    const auto rows = LevelPlan::Read(kLevels + "/plan.csv", error);
    ASSERT_TRUE(rows) << error;
    ASSERT_EQ(rows->size(), 300u);
    for (const PlanRow& row : *rows) {
        const std::string name =
            "Level_" + std::to_string(row.world) + "_" + std::to_string(row.place) + ".json";
        SCOPED_TRACE(name);
        const MapData map = LevelDesign::Build(row, error);
        ASSERT_FALSE(map.bubbleData.empty()) << error;
        const auto shipped = engine::ReadWholeFile(kLevels + "/json/" + name);
        ASSERT_TRUE(shipped);
        // Compared whole, without printing two ten-kilobyte texts.
        EXPECT_TRUE(LevelWriter::Text(map) == *shipped)
            << "differs from what its plan row makes: run lantern-levelgen, then lantern-certify";
    }
    // The certification writes the plan back: the plan it writes is the plan it read.
    const auto text = engine::ReadWholeFile(kLevels + "/plan.csv");
    ASSERT_TRUE(text);
    EXPECT_TRUE(LevelPlan::Text(*rows) == *text) << "the plan does not read back as written";
}

TEST(LevelPlan, NamesTheLineAndTheFieldOfAMalformedRow) {
    const std::string good = "1,1,basics,block,3,5,10,2,-,-,-,-,-,-,100,1,-";
    std::string error;
    ASSERT_TRUE(LevelPlan::Parse(good, error)) << error;
    const struct {
        std::string row;
        std::string error;
    } cases[] = {
        {"1,1,basics,block,3,5,10,2,-,-,-,-,-,-,100,1", "line 2: expected 17 fields, found 16"},
        {"31,1,-,block,3,5,10,2,-,-,-,-,-,-,100,1,-", "line 2: world 1-30 and level 1-10 expected"},
        {"1,1,-,block,3,6,10,2,-,-,-,-,-,-,100,1,-",
         "line 2: rows: an odd number from 3 to 15 expected"},
        {"1,1,-,block,3,5,ten,2,-,-,-,-,-,-,100,1,-",
         "line 2: shots: \"ten\" is not a whole number"},
        {"1,1,-,block,3,5,10,2,gold:2,-,-,-,-,-,100,1,-",
         "line 2: kinds: \"gold\" is no kind the generator places"},
        {"1,1,-,block,3,5,10,2,-,red,-,-,-,-,100,1,-",
         "line 2: fills: \"red\" is not lantern:step"},
        {"1,1,-,block,3,5,10,2,-,-,-,3/3,-,-,100,1,-",
         "line 2: cannons: \"3/3\" is not range/freq/colours"},
        {"1,1,-,block,3,5,10,2,-,-,-,-,-,coins,100,1,-", "line 2: gifts: \"coins\" is no prize"},
        {"1,1,-,block,3,5,10,2,-,-,-,-,-,-,100,1,10 20",
         "line 2: stars: three scores or - expected"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(LevelPlan::Parse("# a comment\n" + c.row + "\n", error)) << c.row;
        EXPECT_EQ(error, c.error) << c.row;
    }
}

TEST(LevelDesign, SaysWhyARowCannotBeBuilt) {
    std::string error;
    auto rows = LevelPlan::Parse("1,1,-,spiral,3,5,10,2,-,-,-,-,-,-,100,1,-", error);
    ASSERT_TRUE(rows) << error;
    EXPECT_TRUE(LevelDesign::Build(rows->front(), error).bubbleData.empty());
    EXPECT_NE(error.find("spiral"), std::string::npos) << error;
}
