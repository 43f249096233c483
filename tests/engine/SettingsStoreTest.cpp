/*
 * Kills forked child processes straight after they store settings, then reads the values in the
 * parent to show that a set survives without a normal exit. The second test uses a folder that
 * cannot be created and a malformed settings.json, and expects log lines and fallback values. The
 * store is a single instance per process, so each test points it at its own folder first and calls
 * Reload to read the file again.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"

using namespace engine;

namespace {
// The process id keeps test runs going on at the same time apart, and leftovers under the same
// name are deleted first. The caller removes the folder when done.
std::string TempFolder(const char* name) {
    auto dir = std::filesystem::temp_directory_path() /
               (std::string("lr-") + name + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir.string();
}
}  // namespace

TEST(SettingsStore, KeepsEverySetAcrossAProcessKilledRightAfterIt) {
    const std::string dir = TempFolder("settings");
    ASSERT_TRUE(Application::SetPersistentDataPath(dir));
    for (int round = 1; round <= 5; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            Log::SetQuiet(true);
            // The child inherits the parent's memory, which does not know what earlier children
            // wrote. Reloading brings their keys in before new ones are stored.
            SettingsStore::Instance().Reload();
            SettingsStore::Instance().SetInt("coin", 100 * round);
            SettingsStore::Instance().SetInt("round-" + std::to_string(round), round);
            raise(SIGKILL);  // no exit handlers, no flush: the set alone must have made it durable
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child that ended any other way would not have tested a sudden death.
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    SettingsStore::Instance().Reload();
    // Each round overwrites coin, so the fifth leaves 5 * 100. The separate round keys show that
    // later writes keep earlier entries.
    EXPECT_EQ(SettingsStore::Instance().GetInt("coin", -1), 500);
    for (int round = 1; round <= 5; ++round)
        EXPECT_EQ(SettingsStore::Instance().GetInt("round-" + std::to_string(round), -1), round);
    EXPECT_EQ(SettingsStore::Instance().GetInt("missing", 7), 7);
    std::filesystem::remove_all(dir);
}

TEST(SettingsStore, UnwritableOrBrokenFilesAreReportedAndTheGameGoesOn) {
    LogCapture log;
    EXPECT_FALSE(Application::SetPersistentDataPath("/proc/lantern-rescue-cannot-be-here"));
    EXPECT_TRUE(log.Contains("/proc/lantern-rescue-cannot-be-here"));

    const std::string dir = TempFolder("broken");
    ASSERT_TRUE(Application::SetPersistentDataPath(dir));
    { std::ofstream(dir + "/settings.json") << "{not json"; }
    SettingsStore::Instance().Reload();
    EXPECT_TRUE(log.Contains("settings.json"));
    EXPECT_EQ(SettingsStore::Instance().GetInt("coin", 3), 3);
    SettingsStore::Instance().SetInt("coin", 4);
    SettingsStore::Instance().Reload();
    // Reading 4 and not the fallback 3 proves that the set replaced the broken file with a
    // readable one.
    EXPECT_EQ(SettingsStore::Instance().GetInt("coin", 3), 4);
    std::filesystem::remove_all(dir);
}
