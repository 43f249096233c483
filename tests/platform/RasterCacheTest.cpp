// The raster cache on disk: an entry comes back exactly as stored, and anything else found at
// an entry's name (cut short, a folder, a planted link, a device, a header that lies) is a miss
// that the next store makes right.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/Log.h"
#include "platform/sdl/RasterCache.h"
#include "tests/platform/ScopedEnv.h"

namespace fs = std::filesystem;

namespace {

// Each test starts with its own folder, a small SVG and a hand-made 3 × 2 raster. The raster is
// not drawn from the SVG: the art serves here for its content key, so the pixels need not match
// it.
class RasterCacheTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine::Log::SetQuiet(true);
        // The process id keeps test processes running at the same time apart, and remove_all
        // clears what an earlier run with the same id may have left.
        dir = fs::temp_directory_path() / ("lr_raster_cache_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        svg = dir / "art.svg";
        std::ofstream(svg) << R"(<svg xmlns="http://www.w3.org/2000/svg" width="3" height="2"/>)";
        raster.w = 3;
        raster.h = 2;
        // Some values have colour above their alpha, such as 0x80ffffff, so a cache that
        // premultiplied or clamped pixels would not return them unchanged.
        raster.argb = {0xff102030, 0x80ffffff, 0, 0x01020304, 0xffffffff, 0x7f000000};
    }
    void TearDown() override { fs::remove_all(dir); }
    // The key is computed from the SVG as it is now, so an edit to the art changes the path this
    // returns.
    std::string Entry(const platform::RasterCache& cache) const {
        return cache.EntryPath(platform::RasterCache::ContentKey(svg.string()), 3, 2);
    }
    // A file that does not open reads as an empty string, hence the check that the stored entry is
    // not empty before damaged copies are made from it.
    static std::string ReadAll(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path dir, svg;
    platform::Raster raster;
};

TEST_F(RasterCacheTest, AnEntryComesBackAsStoredUnderItsContentAndSize) {
    platform::RasterCache cache((dir / "cache").string());
    const std::string key = platform::RasterCache::ContentKey(svg.string());
    ASSERT_EQ(key.size(), 64u);
    platform::Raster out;
    EXPECT_FALSE(cache.Load(key, 3, 2, out));
    cache.Store(key, raster);
    ASSERT_TRUE(cache.Load(key, 3, 2, out));
    EXPECT_EQ(out.argb, raster.argb);
    // 2 × 3 has the same six pixels as 3 × 2, so the pixel count alone cannot tell the two apart.
    EXPECT_FALSE(cache.Load(key, 2, 3, out)) << "another size is another entry";
    // Edited art has another key; an unreadable file has none.
    std::ofstream(svg, std::ios::app) << "<!-- edited -->";
    EXPECT_NE(platform::RasterCache::ContentKey(svg.string()), key);
    EXPECT_EQ(platform::RasterCache::ContentKey((dir / "none.svg").string()), "");
    // No folder: nothing is kept.
    platform::RasterCache none;
    none.Store(key, raster);
    EXPECT_FALSE(none.Load(key, 3, 2, out));
}

TEST_F(RasterCacheTest, WhatIsNotAnEntryOfItsKeyIsAMissThatTheNextStoreMakesRight) {
    platform::RasterCache cache((dir / "cache").string());
    const std::string key = platform::RasterCache::ContentKey(svg.string());
    cache.Store(key, raster);
    const std::string entry = Entry(cache);
    const std::string good = ReadAll(entry);
    ASSERT_FALSE(good.empty());
    const std::string elsewhere = (dir / "elsewhere.raster").string();
    std::ofstream(elsewhere, std::ios::binary) << good;
    auto write = [&](const std::string& bytes) {
        std::ofstream(entry, std::ios::binary | std::ios::trunc) << bytes;
    };
    // Overwrites four bytes and keeps the length: patched(4, 999) changes bytes 4 to 7. The offset
    // plus four must stay within the entry.
    auto patched = [&](size_t at, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    struct Case {
        const char* what;
        std::function<void()> plant;
        bool storeMends;
    };
    // The first three cases change the length; the version, width and pixel cases keep it, so a
    // length check alone would pass them. The linked good entry has valid bytes, so its miss must
    // come from the link itself.
    const Case cases[] = {
        {"cut short", [&] { write(good.substr(0, good.size() - 5)); }, true},
        {"empty", [&] { write(""); }, true},
        {"one byte too many", [&] { write(good + "x"); }, true},
        {"another version", [&] { write(patched(4, 999)); }, true},
        // Only the key's size is ever read: a header's own claim changes nothing.
        {"a huge width in the header", [&] { write(patched(8, 0x7fffffff)); }, true},
        {"pixels changed", [&] { write(good.substr(0, good.size() - 1) + "\x55"); }, true},
        {"a link to a good entry elsewhere", [&] { fs::create_symlink(elsewhere, entry); }, true},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", entry); }, true},
        {"a folder", [&] { fs::create_directory(entry); }, false},
    };
    for (const Case& c : cases) {
        // Frees the name for the next plant, since create_symlink throws if it is taken. A link is
        // removed without touching its target, which write would otherwise open and truncate.
        fs::remove_all(entry);
        c.plant();
        platform::Raster out;
        EXPECT_FALSE(cache.Load(key, 3, 2, out)) << c.what;
        engine::LogCapture log;
        cache.Store(key, raster);
        EXPECT_EQ(cache.Load(key, 3, 2, out), c.storeMends) << c.what;
        if (c.storeMends) {
            EXPECT_EQ(out.argb, raster.argb) << c.what;
            EXPECT_FALSE(fs::is_symlink(entry)) << c.what << ": replaced, not followed";
        }
    }
    EXPECT_EQ(ReadAll(elsewhere), good) << "nothing is written through a planted link";
    // This covers the folder case too, where the store could not take the name.
    for (const auto& e : fs::directory_iterator(dir / "cache"))
        EXPECT_EQ(e.path().string().find(".tmp-"), std::string::npos) << "left " << e.path();
}

TEST(RasterCacheFolder, FollowsTheUsersCacheFolder) {
    // Both variables are saved here, so the direct unsetenv calls below are undone as well when
    // the test ends.
    ScopedEnv xdg("XDG_CACHE_HOME"), home("HOME");
    xdg.Set("/var/tmp/xdg");
    home.Set("/home/player");
    EXPECT_EQ(platform::RasterCache::DefaultFolder(), "/var/tmp/xdg/lantern-rescue");
    xdg.Set("relative/path");  // not absolute: ignored, as the XDG rules ask
    EXPECT_EQ(platform::RasterCache::DefaultFolder(), "/home/player/.cache/lantern-rescue");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
    EXPECT_EQ(platform::RasterCache::DefaultFolder(), "");
}

}  // namespace
