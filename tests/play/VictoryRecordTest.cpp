// A win is durable the moment it is announced, with the result its victory sequence ends with:
// shipped levels played to a win by the bot, the save files read back right after the board
// announced the win and again when the win popup is up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "play/GameManager.h"
#include "play/GameplayController.h"
#include "tests/play/PlayFixture.h"

namespace {

// Plays the bot's shots until the level ends; true when it ended in a win.
bool PlayUntilTheEnd(PlaySession& s, int64_t limit = 60000) {
    if (!s.WaitForStart()) return false;
    while (!s.Ended() && s.frames() < limit) {
        if (!s.RunUntil([&] { return s.ReadyForShot() || s.Ended(); }, limit - s.frames())) break;
        if (s.Ended()) break;
        const Autoplay::Choice c = Autoplay::Choose(s);
        if (c.swapFirst) {
            s.TapSwap();
            s.RunUntil([&] { return s.ReadyForShot() || s.Ended(); }, 600);
            if (s.Ended()) break;
        }
        s.Shoot(c.angle);
        s.RunUntil([&] { return s.controller()->isShooting || s.Ended(); }, 60);
        s.RunUntil([&] { return s.Ended() || s.ReadyForShot() || !s.controller()->HasAnyChance(); },
                   limit - s.frames());
    }
    return s.Ended() && s.controller()->AllKidsRescued();
}

class VictoryRecordTest : public PlayTest {
  protected:
    // A fresh pair of save files with some coins already in the balance.
    void FreshSaves() {
        std::filesystem::remove_all(_dataDir);
        std::filesystem::create_directories(_dataDir);
        engine::SettingsStore::Instance().Reload();
        engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COIN), 25);
        Utilities::PlayerPrefs::Unload();
    }
};

}  // namespace

TEST_F(VictoryRecordTest, TheStoredWinRightAfterItsAnnouncementIsTheOneItsSequenceEndsWith) {
    int wins = 0;
    for (int level = 1; level <= 10; ++level)
        for (uint64_t seed : {1u, 2u}) {
            SCOPED_TRACE("level " + std::to_string(level) + " seed " + std::to_string(seed));
            FreshSaves();
            PlaySession s(level, seed);
            if (!PlayUntilTheEnd(s)) continue;
            ++wins;
            const int forecast = s.controller()->ForecastVictoryScore();
            const StoredWin announced = ReadStoredWin(level);
            ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
            EXPECT_EQ(s.manager()->CurrentScore, forecast);
            const StoredWin final = ReadStoredWin(level);
            EXPECT_EQ(announced, final);
            EXPECT_EQ(final,
                      (StoredWin{s.manager()->CurrentScore, s.Stars(), 25 + s.Stars(), true}));
        }
    EXPECT_GE(wins, 16) << "the bot wins most of the shipped levels";
}

// The sample levels hold every family of special bubbles: gifts that open into prizes, badboon
// and plus bubbles that change the supply, powers, locks, smoke, cannons.
TEST_F(VictoryRecordTest, TheSameHoldsOnTheSampleLevelsOfEverySpecialBubble) {
    int wins = 0;
    for (const auto& file :
         std::filesystem::directory_iterator(LR_SOURCE_DIR "/assets/levels/samples"))
        for (uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(file.path().filename().string() + " seed " + std::to_string(seed));
            std::stringstream text;
            text << std::ifstream(file.path()).rdbuf();
            MapData level;
            std::string error;
            ASSERT_TRUE(level.LoadFromText(text.str(), &error)) << error;
            FreshSaves();
            PlaySession s(1, seed, level);
            if (!PlayUntilTheEnd(s)) continue;
            ++wins;
            const int forecast = s.controller()->ForecastVictoryScore();
            const StoredWin announced = ReadStoredWin(1);
            ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 6000));
            EXPECT_EQ(s.manager()->CurrentScore, forecast);
            EXPECT_EQ(announced, ReadStoredWin(1));
        }
    EXPECT_GE(wins, 15);
}

// A gift beside the last pop opens 0.3 s after the win into a prize drawn then, which the
// victory drops with the rest: the win is stored at once and again when the prize is known.
TEST_F(VictoryRecordTest, AGiftOpenedByTheWinningPopIsCountedOnceItHasOpened) {
    FreshSaves();
    PlaySession s(1, 5, LevelFromRows({"rrrr?bBbrrrr"}, 5, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.RunUntil([&] { return s.ReadyForShot(); }, 600));
    s.Shoot(90);
    ASSERT_TRUE(s.RunUntil([&] { return s.Ended(); }, 600));
    ASSERT_TRUE(s.controller()->AllKidsRescued());
    const StoredWin announced = ReadStoredWin(1);
    EXPECT_TRUE(announced.unlocked) << "the win is kept from the moment it is announced";
    EXPECT_EQ(announced.coins, 25 + announced.stars);
    s.RunUntil([] { return false; }, 20);  // the gift has opened
    const StoredWin opened = ReadStoredWin(1);
    EXPECT_GT(opened.best, announced.best) << "the opened gift's drop is counted";
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    EXPECT_EQ(ReadStoredWin(1), opened);
    EXPECT_EQ(opened.best, s.manager()->CurrentScore);
}

// The window closed (the world ended) at any moment of the victory sequence leaves the save of
// the whole sequence.
TEST_F(VictoryRecordTest, EndingTheGameDuringTheVictorySequenceKeepsTheWholeWin) {
    FreshSaves();
    std::optional<StoredWin> whole;
    int64_t announcedAt = 0, finishedAt = 0;
    {
        PlaySession s(9, 1);
        ASSERT_TRUE(PlayUntilTheEnd(s));
        announcedAt = s.frames();
        ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
        finishedAt = s.frames();
        whole = ReadStoredWin(9);
    }
    ASSERT_GT(finishedAt - announcedAt, 540) << "the sequence lasts more than 9 s";
    for (int64_t after : {int64_t{0}, int64_t{1}, int64_t{300}, finishedAt - announcedAt - 60}) {
        SCOPED_TRACE("ended " + std::to_string(after) + " ticks after the win");
        FreshSaves();
        {
            PlaySession s(9, 1);
            ASSERT_TRUE(PlayUntilTheEnd(s));
            ASSERT_EQ(s.frames(), announcedAt);
            s.RunUntil([] { return false; }, after);
            EXPECT_FALSE(s.Finished() && after < finishedAt - announcedAt);
        }
        EXPECT_EQ(ReadStoredWin(9), *whole);
    }
}

// Every key a win leaves in either file is one the key list names, under the store whose file
// holds it: a key written to the wrong store, or under a name nothing lists, shows here.
TEST_F(VictoryRecordTest, AWinLeavesOnlyListedKeysEachInItsOwnStore) {
    FreshSaves();
    PlaySession s(1, 1);
    ASSERT_TRUE(PlayUntilTheEnd(s));
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    auto listed = [](const std::string& key, Keys::Store store) {
        for (const Keys::KeySpec& entry : Keys::ALL) {
            if (entry.store != store || !key.starts_with(entry.name)) continue;
            const std::string rest = key.substr(entry.name.size());
            if (entry.perLevel
                    ? !rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos
                    : rest.empty())
                return true;
        }
        return false;
    };
    const auto prefs = Utilities::PlayerPrefs::ReadSaveFiles(_dataDir.string(), false);
    EXPECT_TRUE(prefs.table.count(Keys::LevelStar(1)));
    for (const auto& [key, value] : prefs.table)
        EXPECT_TRUE(listed(key, Keys::Store::PlayerPrefs)) << key;
    const auto settings =
        nlohmann::json::parse(std::ifstream(_dataDir / "settings.json"), nullptr, false);
    ASSERT_TRUE(settings.is_object());
    EXPECT_TRUE(settings.contains(Keys::Name(Keys::COIN)));
    for (const auto& [key, value] : settings.items())
        EXPECT_TRUE(listed(key, Keys::Store::Settings)) << key;
}
