/*
 * Checks that a level's key is its kind, a hyphen and the unpadded number.
 */
#include <gtest/gtest.h>

#include "persistence/Keys.h"

TEST(Keys, LevelKeysAppendTheLevelInDecimal) {
    EXPECT_EQ(Keys::LevelStar(12), "LevelStar-12");
    EXPECT_EQ(Keys::LevelUnlocked(300), "LevelUnlocked-300");
    EXPECT_EQ(Keys::LevelHighScore(1), "LevelHighScore-1");
}
