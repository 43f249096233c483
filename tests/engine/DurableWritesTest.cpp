// Atomic writes with the disk syncs switched off, as in a headless run's scratch data folder:
// the file is still replaced whole, and no temporary is left beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/Files.h"
#include "tests/data/TempFolder.h"

TEST(DurableWrites, OffStillReplacesTheFileWholeAndLeavesNoTemporary) {
    ASSERT_TRUE(engine::DurableWrites()) << "the player's saves reach the disk by default";
    TempFolder folder;
    const std::string path = folder / "settings.json";
    for (const bool durable : {true, false}) {
        engine::SetDurableWrites(durable);
        SCOPED_TRACE(durable);
        ASSERT_TRUE(engine::WriteFileAtomically(path, "{\"coin\": 1}"));
        ASSERT_TRUE(engine::WriteFileAtomically(path, "{\"coin\": 2}"));
        EXPECT_EQ(engine::ReadWholeFile(path), "{\"coin\": 2}");
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            ++entries;
        EXPECT_EQ(entries, 1u);
    }
    engine::SetDurableWrites(true);
}
