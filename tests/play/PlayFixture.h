// Shared set-up of the play tests: assets from the source tree, a fresh save folder, the game's
// static state put back between tests, and levels written as a few lines of text.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Render.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "scenes/GameScene.h"

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
        if (engine::Sprites::Count() == 0) engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id keeps two test runs on one machine (two checkouts, shuffled runs side
        // by side) out of each other's save folders.
        _dataDir = std::filesystem::temp_directory_path() /
                   ("lr_play_" + std::to_string(::getpid()) + "_" +
                    std::string(info->test_suite_name()) + "_" + info->name());
        std::filesystem::remove_all(_dataDir);
        engine::Application::SetPersistentDataPath(_dataDir.string());
        engine::SettingsStore::Instance().Reload();
        Utilities::PlayerPrefs::Unload();  // the save store loads from the fresh folder
        Utilities::PlayerPrefs::DeleteAll();
        GlobalData::gameMode = GlobalData::PUZZLE_MODE;
    }
    void TearDown() override {
        Utilities::PlayerPrefs::DeleteAll();
        Utilities::PlayerPrefs::Unload();
        std::filesystem::remove_all(_dataDir);
    }
    std::filesystem::path _dataDir;
};

// What a won level left in the two save files, read back as the next run of the game reads
// them: the save store unloaded and loaded again, the settings store reloaded.
struct StoredWin {
    int best = 0;
    int stars = 0;
    int coins = 0;
    bool unlocked = false;
    bool operator==(const StoredWin&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const StoredWin& w) {
        return out << "{best " << w.best << ", stars " << w.stars << ", coins " << w.coins
                   << ", unlocked " << w.unlocked << "}";
    }
};

inline StoredWin ReadStoredWin(int level) {
    Utilities::PlayerPrefs::Unload();
    engine::SettingsStore::Instance().Reload();
    return {Utilities::PlayerPrefs::GetInt(Keys::LevelHighScore(level)),
            Utilities::PlayerPrefs::GetInt(Keys::LevelStar(level)),
            engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN), 0),
            Utilities::PlayerPrefs::GetBool(Keys::LevelUnlocked(level + 1))};
}

// A level from rows of text, the ceiling row first. Each character is one cell of the row:
// b r y g blue, red, yellow, green; B R Y G the same holding a kid; # metal; ? a gift, which
// opens into a fire-power bubble; % a lantern drain; * a red lantern filler; . empty.
inline MapData LevelFromRows(const std::vector<std::string>& rows, int moves, int first, int second,
                             std::array<int, 3> stars = {1000, 2000, 4000}) {
    std::string bubbles;
    const int top = static_cast<int>(rows.size()) - 1;
    for (int r = 0; r <= top; ++r) {
        const std::string& row = rows[static_cast<size_t>(r)];
        for (size_t x = 0; x < row.size(); ++x) {
            const char c = row[x];
            int id = -1, sub = -1;
            switch (c) {
                case 'b':
                case 'B':
                    id = 0;
                    break;
                case 'r':
                case 'R':
                    id = 1;
                    break;
                case 'y':
                case 'Y':
                    id = 2;
                    break;
                case 'g':
                case 'G':
                    id = 3;
                    break;
                case '#':
                    id = 10;
                    break;
                case '?':
                    id = 65;
                    break;
                case '%':
                    id = 64;
                    break;
                case '*':
                    id = 1;
                    sub = 62;
                    break;
                default:
                    continue;
            }
            if (c >= 'A' && c <= 'Z') sub = 51;
            if (!bubbles.empty()) bubbles += ",\n";
            bubbles += "{\"@typeID\": \"" + std::to_string(id) +
                       "\", \"@normalBubbleSubType\": \"" + std::to_string(sub) +
                       "\", \"@grid_x\": \"" + std::to_string(x) + "\", \"@grid_y\": \"" +
                       std::to_string(top - r) + "\", \"@dataValue\": \"-1\"}";
        }
    }
    auto q = [](int v) { return "\"" + std::to_string(v) + "\""; };
    const std::string text =
        "{\"Level\": {\"@star1\": " + q(stars[0]) + ", \"@star2\": " + q(stars[1]) +
        ", \"@star3\": " + q(stars[2]) + ", \"@remainingBubble\": " + q(moves) +
        ", \"@giftBubbleDatabase\": \"5|-1|1\", \"@cannonRange\": \"0,0,0,0,0,0\", "
        "\"@cannonFreq\": \"0,0,0,0,0,0\", \"@cannonPinkChance\": \"0,0,0,0,0,0\", "
        "\"@cannonPurpleChance\": \"0,0,0,0,0,0\", \"@cannonGreenChance\": \"0,0,0,0,0,0\", "
        "\"@cannonYellowChance\": \"0,0,0,0,0,0\", \"@cannonBlueChance\": \"0,0,0,0,0,0\", "
        "\"@cannonRedChance\": \"0,0,0,0,0,0\", \"@randomRedChance\": \"1\", "
        "\"@randomBlueChance\": \"1\", \"@randomGreenChance\": \"1\", "
        "\"@randomYellowChance\": \"1\", \"@randomPurpleChance\": \"0\", "
        "\"@randomPinkChance\": \"0\", \"@bombFill\": \"0\", \"@horzFill\": \"0\", "
        "\"@snakeFill\": \"0\", \"@fireFill\": \"0\", \"@forcedFirstBubble\": " +
        q(first) + ", \"@forcedSecondBubble\": " + q(second) + ", \"Bubble\": [" + bubbles + "]}}";
    MapData data;
    std::string error;
    EXPECT_TRUE(data.LoadFromText(text, &error)) << error;
    return data;
}
