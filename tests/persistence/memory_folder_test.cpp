// A data folder kept in memory, as a headless run's scratch folder is: the save store and the
// settings store keep and read back what they wrote, including the save store's change of file
// between its two forms, while nothing at all reaches the disk; and it ends with its object.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <optional>

#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/SettingsStore.h"
#include "persistence/PlayerPrefs.h"
#include "tests/data/TempFolder.h"

using Utilities::PlayerPrefs;

namespace {

const std::string kFixtures = std::string(LR_TEST_FIXTURES) + "/persistence";

// A memory folder named inside a real temporary folder, so that anything that reached the disk
// would show there.
class MemoryFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _previousData = engine::Application::PersistentDataPath();
        engine::Application::SetMachineIdPath(kFixtures + "/machine-id");
        memory.emplace(disk / "scratch");
        engine::Application::SetPersistentDataPath(memory->Path());
        PlayerPrefs::Unload();
    }
    void TearDown() override {
        PlayerPrefs::Unload();
        memory.reset();
        engine::Application::SetMachineIdPath("/etc/machine-id");
        engine::Application::SetPersistentDataPath(_previousData);
        engine::SettingsStore::Instance().Reload();
    }
    bool DiskIsEmpty() const { return std::filesystem::is_empty(disk.Path()); }

    TempFolder disk;
    std::optional<engine::MemoryFolder> memory;

  private:
    std::string _previousData;
};

}  // namespace

TEST_F(MemoryFolderTest, TheStoresReadBackWhatTheyWroteAndTheDiskStaysEmpty) {
    engine::SettingsStore::Instance().SetInt("coin", 12);
    PlayerPrefs::SetInt("LevelStar-1", 3);
    PlayerPrefs::EnableEncryption(true);
    PlayerPrefs::Flush();
    // Back to the plain form: the encrypted file is set aside, replaced and removed.
    PlayerPrefs::Unload();
    PlayerPrefs::SetInt("LevelStar-2", 2);
    PlayerPrefs::Flush();
    PlayerPrefs::Unload();
    engine::SettingsStore::Instance().Reload();

    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar-1"), 3);
    EXPECT_EQ(PlayerPrefs::GetInt("LevelStar-2"), 2);
    EXPECT_EQ(PlayerPrefs::LoadedFrom(), memory->Path() + PlayerPrefs::PLAIN_FILE);
    EXPECT_FALSE(engine::FileExists(memory->Path() + PlayerPrefs::SECURE_FILE));
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt("coin"), 12);
    EXPECT_TRUE(DiskIsEmpty());

    memory.reset();
    EXPECT_FALSE(engine::FileExists(disk / "scratch/settings.json"));
}

TEST_F(MemoryFolderTest, FilesBehaveAsOnTheDisk) {
    const std::string file = memory->Path() + "/settings.json";
    EXPECT_EQ(engine::ReadRegularFile(file, 100).failure, engine::ReadFailure::Missing);
    ASSERT_TRUE(engine::WriteFileAtomically(file, "0123456789"));
    EXPECT_EQ(engine::ReadRegularFile(file, 9).failure, engine::ReadFailure::TooLarge);
    EXPECT_TRUE(engine::PathExists(file));

    // Set aside twice: the second never replaces the first.
    EXPECT_EQ(engine::MoveAside(file, ".unreadable"), file + ".unreadable");
    ASSERT_TRUE(engine::WriteFileAtomically(file, "again"));
    EXPECT_EQ(engine::MoveAside(file, ".unreadable"), file + ".unreadable-2");
    EXPECT_EQ(engine::ReadWholeFile(file + ".unreadable"), "0123456789");
    EXPECT_FALSE(engine::FileExists(file));

    // No rename between memory and the disk, none of a missing file.
    errno = 0;
    EXPECT_FALSE(engine::RenameFile(file + ".unreadable", disk / "out"));
    EXPECT_EQ(errno, EXDEV);
    EXPECT_FALSE(engine::RenameFile(file, file + ".old"));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(engine::RemoveFile(file + ".unreadable-2"));
    EXPECT_FALSE(engine::RemoveFile(file + ".unreadable-2"));
    EXPECT_TRUE(DiskIsEmpty());
}
