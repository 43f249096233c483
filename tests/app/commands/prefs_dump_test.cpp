/*
 * Runs the preferences dump command on save files written into a temporary folder and checks the
 * JSON table it prints and the note on the error stream about where the data came from. The data
 * path and machine id path are process-wide, so a guard object redirects both before a test writes
 * its file and runs the command. The missing-folder test changes only the data path and restores
 * it by hand.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "app/commands/PrefsDump.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "persistence/PlayerPrefs.h"
#include "tests/data/TempFolder.h"

namespace {

struct DataFolder {
    DataFolder() : previous(engine::Application::PersistentDataPath()) {
        engine::Application::SetPersistentDataPath(folder.Path());
        engine::Application::SetMachineIdPath(std::string(LR_TEST_FIXTURES) +
                                              "/persistence/machine-id");
    }
    // The destructor body runs before the members are destroyed, so the data path has already left
    // the temporary folder when that folder's own destructor runs.
    ~DataFolder() {
        engine::Application::SetMachineIdPath("/etc/machine-id");
        engine::Application::SetPersistentDataPath(previous);
    }
    TempFolder folder;
    std::string previous;
};

}  // namespace

TEST(PrefsDump, PrintsTheTableWithTypesAndNamesTheFile) {
    DataFolder data;
    // Entries are separated by " ; " and fields by " : ". The last value stands in the file as
    // a\;b, where the backslash keeps the semicolon from ending the entry, so it reads back as
    // a;b.
    data.folder.Write("PlayerPrefs.txt",
                      "LevelStar-1 : 3 : System.Int32 ; AudioEnable : True : System.Boolean ; "
                      "ratio : 0.1 : System.Single ; name : a\\;b : System.String");
    std::ostringstream out, err;
    ASSERT_EQ(RunPrefsDump(out, err), 0);
    const auto table = nlohmann::json::parse(out.str());
    EXPECT_EQ(table["LevelStar-1"],
              nlohmann::json::parse(R"({"type": "System.Int32", "value": 3})"));
    EXPECT_EQ(table["AudioEnable"]["value"], true);
    // Compared as text because a single-precision 0.1 widened to double would print as
    // 0.10000000149011612.
    EXPECT_EQ(table["ratio"]["value"].dump(), "0.1");
    EXPECT_EQ(table["name"]["value"], "a;b");
    EXPECT_EQ(err.str(), "Read from " + (data.folder / "PlayerPrefs.txt") + "\n");
}

TEST(PrefsDump, LeavesAnUndecryptableFileWhereItIs) {
    DataFolder data;
    data.folder.Write("AdvancedPlayerPrefs.txt", "garbage");
    std::ostringstream out, err;
    ASSERT_EQ(RunPrefsDump(out, err), 0);
    EXPECT_EQ(out.str(), "{}\n");
    EXPECT_NE(err.str().find("No save file"), std::string::npos);
    EXPECT_TRUE(engine::FileExists(data.folder / "AdvancedPlayerPrefs.txt"));
}

TEST(PrefsDump, ReadsTheEncryptedFileAndSaysSo) {
    DataFolder data;
    data.folder.Write(
        "AdvancedPlayerPrefs.txt",
        ReadFile(std::string(LR_TEST_FIXTURES) + "/persistence/openssl/AdvancedPlayerPrefs.txt"));
    std::ostringstream out, err;
    ASSERT_EQ(RunPrefsDump(out, err), 0);
    EXPECT_EQ(nlohmann::json::parse(out.str())["LevelHighScore-7"]["value"], 12500);
    EXPECT_NE(err.str().find("(encrypted)"), std::string::npos);
}

TEST(PrefsDump, MissingDataFolderExitsOne) {
    const std::string previous = engine::Application::PersistentDataPath();
    TempFolder folder;
    engine::Application::SetPersistentDataPath(folder.Path());
    std::filesystem::remove_all(folder.Path());
    std::ostringstream out, err;
    // EXPECT rather than ASSERT, so that a failure still reaches the line that restores the data
    // path.
    EXPECT_EQ(RunPrefsDump(out, err), 1);
    EXPECT_NE(err.str().find("does not exist"), std::string::npos);
    engine::Application::SetPersistentDataPath(previous);
}
