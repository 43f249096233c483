// The only file that includes CLI11 (it is slow to compile).
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>
#include <sstream>

#include "app/GameApp.h"
#include "data/LevelDump.h"
#include "persistence/PrefsDump.h"
#include "play/PlayCommands.h"

namespace {

void AddCommonOptions(CLI::App& app, AppOptions& o) {
    app.add_option("--data-dir", o.dataDir,
                   "Folder for saves (default: ~/.local/share/lantern-rescue)");
    app.add_option("--assets", o.assetsDir,
                   "Assets folder (default: next to the binary, then the installed one)");
}

void AddRunOptions(CLI::App& app, AppOptions& o) {
    app.add_flag("--headless", o.headless, "Run without a window or sound");
    app.add_option("--frames", o.frames, "Stop after N ticks")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", o.seed, "Seed of the random source")->each([&o](const std::string&) {
        o.seedGiven = true;
    });
    app.add_option("--screenshot", o.screenshot, "Save the last rendered frame as PNG");
    app.add_option("--renderer", o.renderer,
                   "Window renderer: auto (GPU if the machine has one, else software), gpu or "
                   "software")
        ->check(CLI::IsMember({"auto", "gpu", "software"}));
}

// "3,5,9" -> {3, 5, 9}; an empty text is an empty list.
bool ParseNumberList(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ',')) {
        try {
            size_t used = 0;
            const int n = std::stoi(item, &used);
            if (used != item.size() || n < 1) return false;
            out.push_back(n);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CLI::App app{"Lantern Rescue: a bubble shooter. Aim, pop groups of three and rescue the kids.",
                 "lantern-rescue"};
    app.set_version_flag("--version", std::string("lantern-rescue ") + LR_VERSION);
    AppOptions options;
    AddCommonOptions(app, options);
    AddRunOptions(app, options);

    auto* level = app.add_subcommand("level", "Level designer tools");
    auto* levelDump = level->add_subcommand("dump", "Print a parsed level as JSON");
    std::string levelArg;
    levelDump->add_option("LEVEL", levelArg, "Level number (1-300) or a level file")->required();
    AddCommonOptions(*levelDump, options);
    level->require_subcommand(1);

    auto* prefs = app.add_subcommand("prefs", "Save store tools");
    auto* prefsDump = prefs->add_subcommand("dump", "Print the save store as JSON");
    AddCommonOptions(*prefsDump, options);
    prefs->require_subcommand(1);

    auto* play = app.add_subcommand(
        "play", "Play one level: in the window, or headless with the autoplay bot");
    int playLevel = 1;
    bool autoplay = false, printBoard = false;
    int64_t maxFrames = 200000;
    play->add_option("--level", playLevel, "Level number")->required()->check(CLI::Range(1, 300));
    play->add_flag("--autoplay", autoplay, "Let the bot play (with --headless)");
    play->add_option("--max-frames", maxFrames, "Give up after F ticks (autoplay)")
        ->check(CLI::PositiveNumber);
    play->add_flag("--print-board", printBoard, "Print the board's cells at the end (autoplay)");
    AddCommonOptions(*play, options);
    AddRunOptions(*play, options);

    auto* replay =
        app.add_subcommand("replay", "Play given shots headless and print the result as JSON");
    ReplayOptions replayOptions;
    int replayLevel = 0;
    std::string shots, swaps;
    auto* levelOption =
        replay->add_option("--level", replayLevel, "Level number")->check(CLI::Range(1, 300));
    auto* fileOption =
        replay->add_option("--level-file", replayOptions.levelFile, "A level file to play");
    levelOption->excludes(fileOption);
    replay
        ->add_option("--shots", shots, "Shot angles in degrees, comma separated (90 = straight up)")
        ->required();
    replay->add_option("--swap-before", swaps,
                       "Shot numbers to swap the launcher before, comma separated");
    replay->add_option("--seed", replayOptions.seed, "Seed of the random source");
    AddCommonOptions(*replay, options);

    try {
        app.parse(argc, argv);
        if (*replay && !*levelOption && !*fileOption)
            throw CLI::RequiredError("--level or --level-file");
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One clear line, exit code 2.
        std::cerr << "lantern-rescue: " << e.what() << " (see lantern-rescue --help)\n";
        return 2;
    }

    if (*replay) {
        std::string error;
        auto angles = ParseShotList(shots, error);
        if (!angles) {
            std::cerr << "lantern-rescue: " << error << "\n";
            return 2;
        }
        replayOptions.shots = *angles;
        if (!ParseNumberList(swaps, replayOptions.swapBefore)) {
            std::cerr << "lantern-rescue: --swap-before expects shot numbers from 1, comma "
                         "separated (got \""
                      << swaps << "\")\n";
            return 2;
        }
        if (*levelOption) replayOptions.level = replayLevel;
    }
    if (auto failed = PrepareServices(options, argv[0])) return *failed;
    if (*replay) return RunReplay(replayOptions, std::cout, std::cerr);
    if (*play && autoplay) {
        if (!options.headless) {
            std::cerr << "lantern-rescue: --autoplay runs headless (add --headless)\n";
            return 2;
        }
        AutoplayOptions bot{playLevel, options.seedGiven ? options.seed : 1, maxFrames, printBoard};
        return RunAutoplay(bot, std::cout, std::cerr);
    }
    if (*play) {
        PrepareGameScene(playLevel, options.seedGiven ? options.seed : 1);
        options.startScene = "GameScene";
    }
    if (*levelDump) return RunLevelDump(levelArg, std::cout, std::cerr);
    if (*prefsDump) return RunPrefsDump(std::cout, std::cerr);
    return RunGameApp(options);
}
