// The command line as a player or a level designer meets it: exit codes and the one line that
// explains a mistake.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/data/TempFolder.h"

namespace {

struct Outcome {
    int exitCode;
    std::string output;
};

// Runs `game arguments` without a display; `game` is the binary's path or a name found on PATH.
// The saves go to `dataDir`, or to one folder shared by the runs of this test binary.
Outcome RunGameAs(const std::string& game, const std::string& arguments,
                  const std::string& environment = "", std::string dataDir = "") {
    static const std::string shared =
        (std::filesystem::temp_directory_path() / ("lr-cli-test-" + std::to_string(::getpid())))
            .string();
    if (dataDir.empty()) dataDir = shared;
    const std::string command = "cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                environment + " " + game + " " + arguments + " --data-dir " +
                                dataDir + " 2>&1";
    Outcome outcome{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

Outcome RunGame(const std::string& arguments) {
    return RunGameAs(LR_GAME_BINARY, arguments);
}

}  // namespace

TEST(CommandLine, ExitCodesAndMessages) {
    struct Case {
        const char* arguments;
        int exitCode;
        const char* says;
    };
    const Case cases[] = {
        {"--bogus", 2, "--bogus"},
        {"--frames -3 --headless", 2, "--frames"},
        {"play --level 0", 2, "--level"},
        {"play --level 1 --autoplay", 2, "add --headless"},
        {"play --headless --autoplay", 2, "--level or --level-file is required"},
        {"play --endless --level 2", 2, "excludes"},
        {"replay --endless --level 2 --shots 90", 2, "excludes"},
        {"play", 2, "--level or --level-file is required"},
        {"play --level 1 --level-file x.json", 2, "excludes"},
        {"play --level-file /no/such/level.json", 1, "/no/such/level.json"},
        {"play --headless --autoplay --level-file " LR_SOURCE_DIR
         "/assets/levels/samples/smoke.json",
         0, "\"result\""},
        {"replay --shots 90", 2, "--level or --level-file is required"},
        {"replay --level 1 --shots 90,200", 2, "value 2 (\"200\") is not an angle"},
        {"replay --level 1 --shots 90 --swap-before x", 2, "--swap-before expects shot numbers"},
        {"replay --level 1", 2, "--shots or --steps is required"},
        {"replay --level 1 --steps 90 --shots 90", 2, "excludes"},
        {"replay --level 1 --steps 90,lantern:pink,75", 2,
         "entry 2 (\"lantern:pink\") is not a step; expected an angle"},
        {"replay --level 1 --steps 90,", 2, "entry 2 (\"\") is not a step"},
        {"replay --level 1 --steps swap,lantern:red,booster:rainbow,90", 0, "\"result\""},
        {"replay --level-file /no/such/level.json --shots 90", 1, "/no/such/level.json"},
        {"level dump /no/such/level.json", 1, "/no/such/level.json"},
        {"--headless --assets /no/such/assets", 3, "no assets folder found at /no/such/assets"},
        {"--headless --frames 3", 0, "Ran 3 ticks headless"},
        {"--version", 0, "lantern-rescue "},
    };
    for (const Case& c : cases) {
        const Outcome o = RunGame(c.arguments);
        EXPECT_EQ(o.exitCode, c.exitCode) << c.arguments << "\n" << o.output;
        EXPECT_NE(o.output.find(c.says), std::string::npos) << c.arguments << "\n" << o.output;
    }
}

TEST(CommandLine, WithoutADisplayTheGameSaysSoAndTheBotPlaysLevelOne) {
    const Outcome o = RunGame("--frames 30");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("No display found"), std::string::npos) << o.output;
    EXPECT_NE(o.output.find("\"result\":\"win\""), std::string::npos) << o.output;
}

TEST(CommandLine, AWindowedRunOfSomeTicksSaysWhichSceneItEndedIn) {
    const Outcome o = RunGameAs(LR_GAME_BINARY, "--frames 30 --renderer software",
                                "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    EXPECT_EQ(o.exitCode, 0) << o.output;
    EXPECT_NE(o.output.find("Ran 30 ticks; scene \"StartScene\""), std::string::npos) << o.output;
}

// The title scenes bring up the SDK layer: its analytics go to the data folder unless turned
// off, and --no-ads asks the house network for nothing.
TEST(CommandLine, NoAnalyticsWritesNoFileAndNoAdsRequestsNoAd) {
    struct Case {
        const char* flags;
        bool file;
        const char* logs;
    };
    const Case cases[] = {
        {"", true, "[isUseAds:True]"},
        {"--no-analytics", false, "[isUseAds:True]"},
        {"--no-ads", true, "[isUseAds:False]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        TempFolder data;
        // The start scene hands over to the home scene after four seconds.
        const Outcome o =
            RunGameAs(LR_GAME_BINARY, std::string("--headless --frames 300 ") + c.flags,
                      "SDL_AUDIODRIVER=dummy", data.Path());
        EXPECT_EQ(o.exitCode, 0) << o.output;
        EXPECT_NE(o.output.find("SetupAds ===> " + std::string(c.logs)), std::string::npos)
            << o.output;
        const std::string file = data / "analytics.jsonl";
        ASSERT_EQ(std::filesystem::exists(file), c.file);
        if (!c.file) continue;
        std::ifstream in(file);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_NE(text.find(R"("type":"session","name":"start")"), std::string::npos) << text;
        EXPECT_NE(text.find(R"("type":"screen","name":"HomeScene")"), std::string::npos) << text;
        EXPECT_EQ(text.find("Interstitial_Loaded") != std::string::npos,
                  std::string(c.flags) != "--no-ads")
            << text;
    }
}

// An installed binary started by name, as a shell finds it on PATH, looks for its assets in the
// share folder of its own prefix before any folder compiled into it.
TEST(CommandLine, ABinaryStartedFromPathFindsTheAssetsOfItsPrefix) {
    namespace fs = std::filesystem;
    TempFolder prefix;
    fs::create_directories(prefix / "bin");
    std::error_code ec;
    fs::create_hard_link(LR_GAME_BINARY, prefix / "bin/lantern-rescue", ec);
    if (ec) fs::copy_file(LR_GAME_BINARY, prefix / "bin/lantern-rescue");
    // Art but no levels: the error names the folder the game settled on.
    fs::create_directories(prefix / "share/lantern-rescue/assets/art");

    const Outcome o =
        RunGameAs("lantern-rescue", "level dump 1", "PATH=" + (prefix / "bin") + ":/usr/bin:/bin");
    EXPECT_EQ(o.exitCode, 1) << o.output;
    EXPECT_NE(o.output.find("under " + (prefix / "share/lantern-rescue/assets") + ":"),
              std::string::npos)
        << o.output;
}

// The window is a module that the binary finds only from its own folder: beside it, or in the
// installed library folder of its prefix. Missing or broken, it gets one line naming the path and
// the game plays its headless demo; a headless run never opens it at all.
TEST(CommandLine, TheWindowModuleComesOnlyFromTheBinarysOwnFolders) {
    namespace fs = std::filesystem;
    enum class Module { Installed, None, Broken };
    struct Case {
        const char* name;
        Module module;
        const char* arguments;
        std::vector<std::string> says;  // "{prefix}" stands for the binary's prefix
        std::string saysNot;
    };
    const std::string window = "--frames 3 --renderer software";
    const Case cases[] = {
        {"installed under lib/lantern-rescue",
         Module::Installed,
         window.c_str(),
         {"Ran 3 ticks; scene \"StartScene\""},
         "headless demo"},
        // A folder on the library path holds a good module: the game does not take it.
        {"missing",
         Module::None,
         window.c_str(),
         {"no window module at {prefix}/bin/lantern-window.so or "
          "{prefix}/lib/lantern-rescue/lantern-window.so (expected lantern-window.so",
          "running the headless demo instead", "\"result\":\"win\""},
         "Ran 3 ticks; scene"},
        {"broken",
         Module::Broken,
         window.c_str(),
         {"the window module {prefix}/bin/lantern-window.so cannot be loaded: ",
          "running the headless demo instead", "\"result\":\"win\""},
         "Ran 3 ticks; scene"},
        {"broken, headless run",
         Module::Broken,
         "--headless --frames 3",
         {"Ran 3 ticks headless"},
         "window module"},
    };
    for (const Case& c : cases) {
        TempFolder prefix, elsewhere;
        fs::create_directories(prefix / "bin");
        std::error_code ec;
        fs::create_hard_link(LR_GAME_BINARY, prefix / "bin/lantern-rescue", ec);
        if (ec) fs::copy_file(LR_GAME_BINARY, prefix / "bin/lantern-rescue");
        fs::copy_file(LR_WINDOW_MODULE, elsewhere / "lantern-window.so");
        if (c.module == Module::Installed) {
            fs::create_directories(prefix / "lib/lantern-rescue");
            fs::copy_file(LR_WINDOW_MODULE, prefix / "lib/lantern-rescue/lantern-window.so");
        }
        if (c.module == Module::Broken) prefix.Write("bin/lantern-window.so", "not a module\n");

        const Outcome o = RunGameAs(prefix / "bin/lantern-rescue", c.arguments,
                                    "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                    "LD_LIBRARY_PATH=" +
                                        elsewhere.Path());
        EXPECT_EQ(o.exitCode, 0) << c.name << "\n" << o.output;
        for (std::string says : c.says) {
            for (auto at = says.find("{prefix}"); at != std::string::npos;
                 at = says.find("{prefix}"))
                says.replace(at, 8, prefix.Path());
            EXPECT_NE(o.output.find(says), std::string::npos) << c.name << "\n" << o.output;
        }
        EXPECT_EQ(o.output.find(c.saysNot), std::string::npos) << c.name << "\n" << o.output;
    }
}
