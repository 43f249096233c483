// Save folders as a broken disk, a full phone or a hostile hand leave them: each case logs one
// line that names the file and what is wrong, the game goes on, and nothing saved is lost or
// written anywhere but the data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "app/session/PlaySession.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "persistence/PlayerPrefs.h"
#include "tests/data/TempFolder.h"
#include "tests/play/PlayFixture.h"

using Utilities::PlayerPrefs;

namespace {

const std::string kFixtures = std::string(LR_TEST_FIXTURES) + "/persistence";

// Both stores over a data folder of their own, with a fixed device identifier.
class HostileSaves : public ::testing::Test {
  protected:
    void SetUp() override {
        _previousData = engine::Application::PersistentDataPath();
        engine::Application::SetMachineIdPath(kFixtures + "/machine-id");
    }
    void TearDown() override {
        PlayerPrefs::SetFlushCheckpoint(nullptr);
        PlayerPrefs::Unload();
        engine::Application::SetMachineIdPath("/etc/machine-id");
        engine::Application::SetPersistentDataPath(_previousData);
        engine::SettingsStore::Instance().Reload();
    }

  private:
    std::string _previousData;
};

struct Case {
    const char* what;
    std::function<void(const TempFolder&)> plant;  // the folder as the game finds it
    std::function<void()> play;                    // what the game then does
    std::vector<const char*> lines;                // fragments of the lines logged, in order
    std::function<void(const TempFolder&)> after;  // what must hold afterwards
};

std::string Plain(const TempFolder& f) {
    return f / "PlayerPrefs.txt";
}
std::string Settings(const TempFolder& f) {
    return f / "settings.json";
}

void SaveOneStar() {
    PlayerPrefs::SetInt("LevelStar-1", 3);
    PlayerPrefs::Flush();
}

void TheStarsAreSaved(const TempFolder& f) {
    EXPECT_EQ(PlayerPrefs::ReadSaveFiles(f.Path(), false).table.at("LevelStar-1"),
              PlayerPrefs::Value(int32_t{3}));
}

void SetCoins() {
    engine::SettingsStore::Instance().SetInt("coin", 7);
}

std::string ManyBadEntries() {
    std::string text = "good : 1 : System.Int32";
    for (int i = 0; i < 2000; ++i) text += " ; bad" + std::to_string(i) + " : x : System.Int32";
    return text;
}

const Case kCases[] = {
    // The coin store: a damaged file is set aside before the first write replaces it.
    {"a truncated settings file",
     [](const TempFolder& f) { f.Write("settings.json", "{\"coin\": 500, \"rain"); },
     SetCoins,
     {"settings.json is not a JSON object of integers; starting empty, and it is kept aside",
      "settings.json was damaged; kept as "},
     [](const TempFolder& f) {
         EXPECT_EQ(ReadFile(Settings(f) + ".unreadable"), "{\"coin\": 500, \"rain");
         EXPECT_EQ(engine::SettingsStore::Instance().GetInt("coin"), 7);
     }},
    {"coins beyond the 32-bit counter",
     [](const TempFolder& f) {
         f.Write("settings.json", "{\"coin\": 4294967296, \"rainbow\": 2}");
     },
     SetCoins,
     {"settings.json: \"coin\" is not an integer from -2147483648 to 2147483647; skipped",
      "kept as "},
     [](const TempFolder& f) {
         EXPECT_EQ(ReadFile(Settings(f) + ".unreadable"), "{\"coin\": 4294967296, \"rainbow\": 2}");
         EXPECT_EQ(engine::SettingsStore::Instance().GetInt("rainbow"), 2);
     }},
    {"a second damaged settings file",
     [](const TempFolder& f) {
         f.Write("settings.json.unreadable", "first");
         f.Write("settings.json", "second");
     },
     SetCoins,
     {"is not a JSON object", "kept as "},
     [](const TempFolder& f) {
         EXPECT_EQ(ReadFile(Settings(f) + ".unreadable"), "first");
         EXPECT_EQ(ReadFile(Settings(f) + ".unreadable-2"), "second");
     }},
    {"a FIFO as the settings file",
     [](const TempFolder& f) { ::mkfifo(Settings(f).c_str(), 0600); },
     [] {},
     {"settings.json is a FIFO (expected a regular file); starting empty"},
     [](const TempFolder&) {}},
    // The save store.
    {"a folder as the save",
     [](const TempFolder& f) { std::filesystem::create_directory(Plain(f)); },
     [] {
         SaveOneStar();
         SaveOneStar();
     },
     {"PlayerPrefs.txt is a folder (expected a file); progress cannot be saved until it is moved",
      "PlayerPrefs::Flush() opening file for writing failed: "},
     [](const TempFolder&) {}},
    {"a FIFO as the save",
     [](const TempFolder& f) { ::mkfifo(Plain(f).c_str(), 0600); },
     [] { PlayerPrefs::HasKey("x"); },
     {"PlayerPrefs.txt is a FIFO (expected a regular file)"},
     [](const TempFolder&) {}},
    {"a link from the save to /dev/zero",
     [](const TempFolder& f) { std::filesystem::create_symlink("/dev/zero", Plain(f)); },
     [] { PlayerPrefs::HasKey("x"); },
     {"PlayerPrefs.txt is a device (expected a regular file)"},
     [](const TempFolder&) {}},
    {"a gigabyte save (sparse)",
     [](const TempFolder& f) {
         std::filesystem::resize_file(f.Write("PlayerPrefs.txt", "a"), 1ull << 30);
     },
     SaveOneStar,
     {"PlayerPrefs.txt is 1073741824 bytes (expected at most 4194304); kept as "},
     [](const TempFolder& f) {
         EXPECT_EQ(std::filesystem::file_size(Plain(f) + ".unreadable"), 1ull << 30);
         TheStarsAreSaved(f);
     }},
    {"a byte-order mark before the first key",
     [](const TempFolder& f) {
         f.Write("PlayerPrefs.txt", "\xEF\xBB\xBFLevelStar-1 : 2 : System.Int32");
     },
     SaveOneStar,
     {},
     [](const TempFolder& f) { EXPECT_EQ(ReadFile(Plain(f)), "LevelStar-1 : 3 : System.Int32"); }},
    {"2,000 bad entries",
     [](const TempFolder& f) { f.Write("PlayerPrefs.txt", ManyBadEntries()); },
     [] { EXPECT_EQ(PlayerPrefs::GetInt("good"), 1); },
     {"the value \"x\" is not a valid System.Int32", "the value \"x\"", "the value \"x\"",
      "the value \"x\"", "the value \"x\"",
      "PlayerPrefs::Deserialize() 1995 more bad entries not shown (2000 in all)"},
     [](const TempFolder&) {}},
    // Temporary files are our own: nothing planted in the folder is written through.
    {"a link planted at the old temporary name",
     [](const TempFolder& f) {
         f.Write("victim.txt", "untouched");
         std::filesystem::create_symlink(f / "victim.txt", Plain(f) + ".tmp");
     },
     SaveOneStar,
     {},
     [](const TempFolder& f) {
         EXPECT_EQ(ReadFile(f / "victim.txt"), "untouched");
         TheStarsAreSaved(f);
     }},
    {"a link as the save itself",
     [](const TempFolder& f) {
         f.Write("victim.txt", "untouched");
         std::filesystem::create_symlink(f / "victim.txt", Plain(f));
     },
     SaveOneStar,
     {"skipped a piece of 1 parts"},  // not a save; the link itself is replaced
     [](const TempFolder& f) {
         EXPECT_EQ(ReadFile(f / "victim.txt"), "untouched");
         EXPECT_FALSE(std::filesystem::is_symlink(Plain(f)));
         TheStarsAreSaved(f);
     }},
};

}  // namespace

TEST_F(HostileSaves, EachLogsItsLineAndLosesNothing) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        c.plant(folder);
        engine::LogCapture log;
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::SettingsStore::Instance();  // a new data folder: reads its settings file
        PlayerPrefs::Unload();
        c.play();
        std::vector<std::string> texts;
        for (const auto& m : log.Messages()) texts.push_back(m.text);
        std::string all;
        for (const auto& t : texts) all += t + "\n";
        ASSERT_EQ(texts.size(), c.lines.size()) << all;
        for (size_t i = 0; i < texts.size(); ++i)
            EXPECT_NE(texts[i].find(c.lines[i]), std::string::npos) << all;
        c.after(folder);
    }
}

// Whatever moment a crash hits a Flush that replaces an encrypted save by the plain one, the next
// run reads the old table or the new one, never an older one.
TEST_F(HostileSaves, AnEncryptedSaveNeverHidesANewerPlainOne) {
    TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.Path());
    PlayerPrefs::Unload();
    folder.Write("AdvancedPlayerPrefs.txt", PlayerPrefs::Encrypt("k : 1 : System.Int32"));
    folder.Write("PlayerPrefs.txt", "k : 0 : System.Int32");  // stale: the reader passes over it
    auto shown = [&] {
        return std::get<int32_t>(PlayerPrefs::ReadSaveFiles(folder.Path(), false).table.at("k"));
    };
    ASSERT_EQ(shown(), 1);
    // Killed after the temporary file is written, before it is renamed into place.
    EXPECT_EXIT(
        {
            PlayerPrefs::SetFlushCheckpoint([] { std::_Exit(0); });
            PlayerPrefs::SetInt("k", 2);
            PlayerPrefs::Flush();
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(shown(), 1);
    // The state right after the rename, before the set-aside encrypted file is removed.
    folder.Write("PlayerPrefs.txt", "k : 2 : System.Int32");
    EXPECT_EQ(shown(), 2);
    PlayerPrefs::Unload();
    PlayerPrefs::SetInt("k", 3);
    PlayerPrefs::Flush();
    EXPECT_EQ(shown(), 3);
    EXPECT_FALSE(engine::PathExists(folder / "AdvancedPlayerPrefs.txt.old"));
}

class HostileCoins : public PlayTest {};

// A win at the counter's limit keeps the balance there instead of wrapping it negative.
TEST_F(HostileCoins, AWinAtTheLimitSaturates) {
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COIN), INT32_MAX - 1);
    PlaySession s(1, 5, LevelFromRows({"rrrrrbBbrrrr"}, 5, 0, 0));
    ASSERT_TRUE(s.WaitForStart());
    ASSERT_TRUE(s.PlayShot(90));
    ASSERT_TRUE(s.RunUntil([&] { return s.Finished(); }, 3000));
    ASSERT_EQ(s.Result(), "win");
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN)), INT32_MAX);
}
