// A win's progress and its coins live in two files; a process killed at any point of storing the
// win keeps both or neither once the game has started again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "persistence/WinRecord.h"
#include "tests/data/TempFolder.h"

using Utilities::PlayerPrefs;

namespace {

class WinRecordTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _previousData = engine::Application::PersistentDataPath();
        engine::Application::SetPersistentDataPath(folder.Path());
        Restart();
    }
    void TearDown() override {
        PlayerPrefs::SetFlushCheckpoint(nullptr);
        WinRecord::checkpoint = nullptr;
        PlayerPrefs::Unload();
        engine::Application::SetPersistentDataPath(_previousData);
        engine::SettingsStore::Instance().Reload();
    }
    // What the next run of the game reads, after its start-up step.
    void Restart() {
        PlayerPrefs::Unload();
        engine::SettingsStore::Instance().Reload();
        WinRecord::ApplyPendingCoinGrant();
    }
    static int Coins() { return engine::SettingsStore::Instance().GetInt("coin", 0); }
    static int Stars() { return PlayerPrefs::GetInt(Keys::LevelStar(4)); }

    // Stores a win of level 4 worth 3 coins in a child process that is killed at `where`.
    static void StoreAndDieAt(const std::function<void(std::function<void()>)>& where) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            engine::Log::SetQuiet(true);
            where([] { raise(SIGKILL); });
            WinRecord::Store({4, 2600, 3, 5, 3}, true);
            raise(SIGKILL);  // no exit handlers: only what was made durable stays
        }
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));
    }

    TempFolder folder;

  private:
    std::string _previousData;
};

}  // namespace

TEST_F(WinRecordTest, AKillAnywhereKeepsTheWinAndItsCoinsTogether) {
    struct Case {
        const char* name;
        std::function<void(std::function<void()>)> where;
        int stars, coins;
    };
    const Case cases[] = {
        {"inside the save store's flush", [](auto kill) { PlayerPrefs::SetFlushCheckpoint(kill); },
         0, 10},
        {"between the two files", [](auto kill) { WinRecord::checkpoint = kill; }, 3, 13},
        {"after both", [](auto) {}, 3, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("LevelStar-1", 1);
        PlayerPrefs::Flush();
        engine::SettingsStore::Instance().SetInt("coin", 10);
        StoreAndDieAt(c.where);
        Restart();
        EXPECT_EQ(Stars(), c.stars);
        EXPECT_EQ(Coins(), c.coins);
        Restart();
        EXPECT_EQ(Coins(), c.coins) << "a second start adds nothing";
    }
}

TEST_F(WinRecordTest, EachWinGrantsItsCoinsOnceWhateverIsStoredAgain) {
    engine::SettingsStore::Instance().SetInt("coin", 10);
    WinRecord::Store({4, 2600, 3, 5, 3}, true);
    WinRecord::Store({4, 2600, 3, 5, 3}, false);  // the sequence's own write at its end
    EXPECT_EQ(Coins(), 13);
    Restart();
    EXPECT_EQ(Coins(), 13);
    WinRecord::Store({4, 900, 1, 5, 1}, true);  // a second, lower win
    Restart();
    EXPECT_EQ(Coins(), 14);
    EXPECT_EQ(Stars(), 3);
    EXPECT_EQ(PlayerPrefs::GetInt(Keys::LevelHighScore(4)), 900) << "the caller keeps the best";
}

// A save store put back from an older copy still records grants the settings store has not seen.
TEST_F(WinRecordTest, AnOlderSaveStoreNeverReusesAnAppliedGrant) {
    WinRecord::Store({4, 2600, 3, 5, 3}, true);
    WinRecord::Store({5, 2600, 2, 6, 2}, true);
    EXPECT_EQ(Coins(), 5);
    std::filesystem::remove(folder / "PlayerPrefs.txt");
    Restart();
    WinRecord::Store({6, 2600, 1, 7, 1}, true);
    EXPECT_EQ(Coins(), 6);
}
