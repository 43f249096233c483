// Odd values and files given on the command line: each row is the arguments, the exit code and
// the one line that says what was expected; nothing hangs and no player's save is touched.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

#include "tests/data/TempFolder.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;
};

// The game run from `folder` with HOME and XDG_DATA_HOME inside it, so that a save written
// without --data-dir would show up there; `{folder}` in the arguments stands for its path.
Outcome RunIn(const TempFolder& folder, std::string arguments) {
    for (size_t at; (at = arguments.find("{folder}")) != std::string::npos;)
        arguments.replace(at, 8, folder.Path());
    const std::string command =
        "cd " + folder.Path() +
        " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER HOME=" + folder.Path() +
        "/home XDG_DATA_HOME=" + folder.Path() + "/home/data timeout 60 " LR_GAME_BINARY " " +
        arguments + " 2>&1";
    Outcome outcome;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return outcome;
    std::array<char, 512> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) outcome.output += buffer.data();
    const int status = pclose(pipe);
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

struct Case {
    const char* arguments;
    int exitCode;
    const char* line;  // a fragment of the one line printed
};

const Case kCases[] = {
    {"--headless --frames -1", 2,
     "lantern-rescue: --frames: expected a whole number of ticks from 0 to 9223372036854775807, "
     "got \"-1\""},
    {"--headless --frames 9223372036854775808", 2, "got \"9223372036854775808\""},
    {"play --level 1 --autoplay --headless --max-frames 0", 2,
     "--max-frames: expected a whole number of ticks from 1 to 9223372036854775807, got \"0\""},
    {"--headless --frames 1 --seed -1", 2,
     "--seed: expected a whole number from 0 to 18446744073709551615, got \"-1\""},
    {"--headless --frames 1 --seed 18446744073709551616", 2, "got \"18446744073709551616\""},
    {"--headless --frames 1 --seed 100000000000000000000000", 2,
     "got \"100000000000000000000000\""},
    {"replay --level 1 --shots 90 --seed -1", 2, "--seed: expected a whole number from 0"},
    {"prefs dump --data-dir {folder}/absent", 1,
     "data folder {folder}/absent does not exist (expected the folder of the saves; nothing was "
     "created)"},
    {"level check", 2, "FILE is required"},
    {"level check {folder}/level.fifo", 1,
     "level.fifo: cannot be read: is a FIFO (expected a regular file)"},
    {"replay --level-file {folder}/level.fifo --shots 90", 1,
     "Level file {folder}/level.fifo: cannot be read: is a FIFO (expected a regular file)"},
    {"replay --level-file /dev/urandom --shots 90", 1,
     "Level file /dev/urandom: cannot be read: is a device (expected a regular file)"},
    {"level dump /dev/zero", 1,
     "Level file /dev/zero: cannot be read: is a device (expected a regular file)"},
    {"level dump {folder}", 1, "is a folder (expected a file)"},
    {"replay --level 1 --shots 90 --assets {folder}/assets", 1,
     "Level 1 cannot be played: Level file levels/json/Level_1_1 ({folder}/assets/levels/json/"
     "Level_1_1.json): not valid JSON"},
    // Headless play without --data-dir leaves the player's saves alone.
    {"replay --level 1 --shots 90", 0, "\"result\""},
    {"play --level 1 --autoplay --headless", 0, "\"result\":\"win\""},
};

}  // namespace

TEST(HostileCommandLine, EachBadValueGetsOneLineAndItsExitCode) {
    for (const Case& c : kCases) {
        TempFolder folder;
        ::mkfifo((folder / "level.fifo").c_str(), 0600);
        // An assets folder whose level 1 is malformed: the art is the game's own.
        std::filesystem::create_directories(folder / "assets");
        std::filesystem::create_directory_symlink(LR_SOURCE_DIR "/assets/art",
                                                  folder / "assets/art");
        folder.Write("assets/levels/json/Level_1_1.json", "{\"Level\": ");

        const Outcome o = RunIn(folder, c.arguments);
        std::string line = c.line;
        for (size_t at; (at = line.find("{folder}")) != std::string::npos;)
            line.replace(at, 8, folder.Path());
        EXPECT_EQ(o.exitCode, c.exitCode) << c.arguments << "\n" << o.output;
        EXPECT_NE(o.output.find(line), std::string::npos) << c.arguments << "\n" << o.output;
        if (c.exitCode != 0) {
            EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << c.arguments << "\n"
                                                                             << o.output;
        }
        EXPECT_FALSE(std::filesystem::exists(folder / "absent")) << c.arguments;
        std::error_code ec;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder / "home", ec))
            if (entry.is_regular_file())
                ADD_FAILURE() << c.arguments << ": wrote the save " << entry.path();
    }
}
