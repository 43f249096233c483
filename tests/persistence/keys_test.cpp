#include <gtest/gtest.h>

#include <set>

#include "persistence/Keys.h"

TEST(Keys, LevelKeysAppendTheLevelInDecimal) {
    EXPECT_EQ(Keys::LevelStar(12), "LevelStar-12");
    EXPECT_EQ(Keys::LevelUnlocked(300), "LevelUnlocked-300");
    EXPECT_EQ(Keys::LevelHighScore(1), "LevelHighScore-1");
}

TEST(Keys, EveryKeyIsListedOnceInOneStore) {
    std::set<std::string_view> names;
    for (const auto& key : Keys::ALL) EXPECT_TRUE(names.insert(key.name).second) << key.name;
    for (const auto& key : Keys::BOOSTER_COUNTS) EXPECT_EQ(key.store, Keys::Store::Settings);
    EXPECT_EQ(Keys::AUDIO_ENABLE.defaultValue, 1);
    EXPECT_EQ(Keys::MUSIC_ENABLE.defaultValue, 1);
}
