/*
 * Registers scenes as named builder functions and checks when a World runs them: at the end of a
 * tick for a plain load, or after some ticks for a background load. The remaining tests pass in
 * unusable scene names, resource names, folders and web addresses, and expect a harmless result
 * plus a log line, which LogCapture collects. The assets path and the URL opener are set through
 * static calls rather than on a World.
 */
#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Render.h"
#include "engine/World.h"

using namespace engine;

TEST(Scenes, LoadReplacesTheSceneButKeepsPersistentObjects) {
    World w;
    w.RegisterScene("Start", [](World& world) { world.CreateObject("title"); });
    w.RegisterScene("HomeScene", [](World& world) { world.CreateObject("home"); });
    w.LoadScene("Start");
    w.Tick({});
    auto* keeper = w.CreateObject("SdkManager");
    w.DontDestroyOnLoad(keeper);
    // The index follows the order of registration: Start is 0 and HomeScene is 1.
    EXPECT_EQ(w.activeSceneIndex(), 0);

    w.LoadScene("HomeScene");
    EXPECT_NE(w.Find("title"), nullptr) << "the load happens at the end of the tick";
    w.Tick({});
    EXPECT_EQ(w.Find("title"), nullptr);
    EXPECT_NE(w.Find("home"), nullptr);
    EXPECT_EQ(w.Find("SdkManager"), keeper);
    EXPECT_EQ(w.activeSceneName(), "HomeScene");
    EXPECT_EQ(w.activeSceneIndex(), 1);
}

TEST(Scenes, BackgroundLoadReportsProgressUntilDone) {
    World w;
    w.RegisterScene("TransitionScene", [](World&) {});
    w.RegisterScene("GameScene", [](World& world) { world.CreateObject("board"); });
    auto op = w.LoadSceneAsync("GameScene");
    // Starts below any real progress, so the first comparison passes even at 0.
    float last = -1;
    int ticks = 0;
    // The limit keeps a load that never completes from hanging the test.
    while (!op->isDone && ticks < 100) {
        EXPECT_GE(op->progress, last);
        last = op->progress;
        // The scene's objects must not appear while the load still counts as unfinished.
        EXPECT_EQ(w.Find("board"), nullptr);
        w.Tick({});
        ++ticks;
    }
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.f);
    EXPECT_NE(w.Find("board"), nullptr);
    EXPECT_LT(ticks, 10);
}

TEST(BadInput, EachGivesOneClearLineAndTheGameGoesOn) {
    World w;
    w.RegisterScene("HomeScene", [](World&) {});
    LogCapture log;

    w.LoadScene("NoSuchScene");
    w.Tick({});
    EXPECT_TRUE(log.Contains("Scene \"NoSuchScene\" cannot be loaded"));
    // The log also names the scene that is registered, which helps to spot a misspelt name.
    EXPECT_TRUE(log.Contains("\"HomeScene\""));

    Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    EXPECT_FALSE(Resources::LoadText("NoSuchText").has_value());
    EXPECT_TRUE(log.Contains("Text resource \"NoSuchText\" not found"));
    EXPECT_FALSE(Resources::LoadText("../CMakeLists.txt").has_value())
        << "names stay inside the assets folder";

    // Asked twice on purpose: both calls return the placeholder, but the count below allows one
    // log line.
    EXPECT_EQ(Sprites::Find("no_such_sprite"), Sprites::kMissing);
    EXPECT_EQ(Sprites::Find("no_such_sprite"), Sprites::kMissing);
    size_t spriteLines = 0;
    for (auto& m : log.Messages())
        spriteLines += m.text.find("\"no_such_sprite\"") != std::string::npos;
    EXPECT_EQ(spriteLines, 1u) << "a missing sprite is reported once";

    // An absent folder counts as zero sprites loaded instead of stopping the game.
    EXPECT_EQ(Sprites::LoadFolder("/no/such/art"), 0);
    EXPECT_TRUE(log.Contains("Art folder /no/such/art not found"));
}

TEST(Application, OpensOnlyWebAddresses) {
    std::vector<std::string> opened;
    Application::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    LogCapture log;
    for (const char* url :
         {"https://lanternrescue.org/game?id=org.lanternrescue.game", "http://example.org/"})
        Application::OpenURL(url);
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)",
                            "https://x.org/\"; rm -rf ~", "", "/usr/bin/xterm"})
        Application::OpenURL(url);
    EXPECT_EQ(opened.size(), 2u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 5u);
    // The opener captured the local vector by reference and must not remain installed after this
    // test returns.
    Application::SetUrlOpener({});
}
