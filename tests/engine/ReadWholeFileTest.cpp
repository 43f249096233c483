// The engine's one file reader: every level, save and setting comes through it, whole and
// byte-exact, whether or not the file's size is known before reading.
#include <gtest/gtest.h>

#include <string>

#include "engine/Files.h"
#include "tests/data/TempFolder.h"

TEST(ReadWholeFile, ReturnsEveryByteOrNothingWhenTheFileCannotBeOpened) {
    TempFolder folder;
    std::string large(100000, 'x');
    large[0] = '\0';
    large[large.size() / 2] = '\0';
    large.back() = '\n';
    for (const std::string& content : {std::string(), std::string("{}"), large}) {
        const std::string path = folder.Write("file.json", content);
        EXPECT_EQ(engine::ReadWholeFile(path), content) << content.size() << " bytes";
    }
    EXPECT_EQ(engine::ReadWholeFile(folder / "missing.json"), std::nullopt);
}

TEST(ReadWholeFile, ReadsToTheEndOfAFileThatReportsNoSize) {
    // Files under /proc report a size of 0 and still hold text.
    const auto text = engine::ReadWholeFile("/proc/self/status");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->rfind("Name:", 0), 0u);
    EXPECT_NE(text->find("\nPid:"), std::string::npos);
}
