// The only file that includes CLI11 (it is slow to compile).
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>

#include "app/GameApp.h"
#include "app/commands/LevelCheck.h"
#include "app/commands/LevelDump.h"
#include "app/commands/PlayCommands.h"
#include "app/commands/PrefsDump.h"
#include "app/commands/StoreBuy.h"
#include "app/session/PlaySession.h"
#include "data/MapData.h"
#include "features/TutorialController.h"

namespace {

// Called for the top level and again for subcommands with the same AppOptions, so --data-dir fills
// the same field whether it stands before or after the subcommand's name.
void AddCommonOptions(CLI::App& app, AppOptions& o) {
    app.add_option("--data-dir", o.dataDir,
                   "Folder for saves (default: ~/.local/share/lantern-rescue)");
    app.add_option("--assets", o.assetsDir,
                   "Assets folder (default: next to the binary, then the installed one)");
}

// A whole number from `low` to `high`, checked on the text before CLI11 converts it (which would
// clamp -1 or 2^64 into range, or print the range of a double): one short line otherwise.
CLI::Validator WholeNumber(const std::string& unit, uint64_t low, uint64_t high) {
    // CLI11 takes an empty result as accepted and any other text as the error. Parsing into an
    // unsigned type refuses a sign or a leading space, `ptr == end` refuses a tail as in "12x",
    // and 2^64 comes back as an out-of-range error. For --times 0 the text reads: expected a whole
    // number of purchases from 1 to 1000000, got "0".
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            const auto [ptr, ec] = std::from_chars(text.data(), end, value);
            if (!text.empty() && ec == std::errc() && ptr == end && value >= low && value <= high)
                return {};
            return "expected a whole number" + (unit.empty() ? "" : " of " + unit) + " from " +
                   std::to_string(low) + " to " + std::to_string(high) + ", got \"" +
                   text.substr(0, 40) + "\"";
        },
        "", "WholeNumber");
}

// Tick counts are stored in int64_t fields, so the upper limit is the largest signed value, not
// the unsigned one.
constexpr uint64_t MAX_TICKS = static_cast<uint64_t>(INT64_MAX);

void AddRunOptions(CLI::App& app, AppOptions& o) {
    app.add_flag("--headless", o.headless, "Run without a window or sound");
    // The default of -1 cannot be typed, since the check starts at 0; a value of 0 or more
    // therefore means that the option was given.
    app.add_option("--frames", o.frames, "Stop after N ticks")
        ->check(WholeNumber("ticks", 0, MAX_TICKS));
    // Seed 0 is a valid choice, so the value alone cannot tell whether a seed was asked for; the
    // callback records that in seedGiven.
    app.add_option("--seed", o.seed, "Seed of the random source")
        ->check(WholeNumber("", 0, UINT64_MAX))
        ->each([&o](const std::string&) { o.seedGiven = true; });
    app.add_option("--screenshot", o.screenshot, "Save the last rendered frame as PNG");
    app.add_flag("--no-tutorials", o.noTutorials, "Show no tutorial in this run");
    app.add_option("--renderer", o.renderer,
                   "Window renderer: auto (GPU if the machine has one, else software), gpu or "
                   "software")
        ->check(CLI::IsMember({"auto", "gpu", "software"}));
    app.add_flag("--no-ads", o.noAds, "Show no ads (the house ads are on by default)");
    app.add_flag("--no-analytics", o.noAnalytics,
                 "Write no analytics.jsonl to the data folder (on by default; it stays local)");
}

// "3,5,9" -> {3, 5, 9}; an empty text is an empty list.
bool ParseNumberList(const std::string& text, std::vector<int>& out) {
    std::stringstream in(text);
    std::string item;
    // Spaces before a number are skipped by stoi, so "3, 5" works. An empty item as in "3,,5"
    // makes it throw, as does a number too big for int, and both end in false. A comma at the very
    // end adds no item.
    while (std::getline(in, item, ',')) {
        try {
            size_t used = 0;
            const int n = std::stoi(item, &used);
            // `used` is how far stoi read: for "3x" it is 1 of 2 characters, so the item is
            // refused. Numbers found before a bad item stay in `out`, so the list is of use only
            // after a true result.
            if (used != item.size() || n < 1) return false;
            out.push_back(n);
        } catch (const std::exception&) {
            return false;
        }
    }
    return true;
}

// Everything the command line can be asked, filled in by CLI11.
struct CommandLine {
    // The options are bound to the fields below by address, so this object has to stay in place
    // from its construction to the end of the run.
    CLI::App app{"Lantern Rescue: a bubble shooter. Aim, pop groups of three and rescue the kids.",
                 "lantern-rescue"};
    AppOptions options;

    // The App and Option pointers in this struct are owned by `app`. Dereferenced in a condition,
    // as in `if (*replay)`, they tell whether the command or option was given on the command line.
    CLI::App* levelDump = nullptr;
    CLI::App* levelCheck = nullptr;
    std::vector<std::string> checkFiles;
    std::string levelArg;
    CLI::App* prefsDump = nullptr;
    CLI::App* storeBuy = nullptr;
    std::string buyItems = "all";
    int buyTimes = 1;

    CLI::App* play = nullptr;
    CLI::Option* playLevelOption = nullptr;
    CLI::Option* playFileOption = nullptr;
    int playLevel = 1;
    std::string playFile;
    // The level file being played in the window; kept for the whole run.
    std::optional<MapData> playFileLevel;
    bool autoplay = false, printBoard = false, playEndless = false, noLanterns = false;
    int64_t maxFrames = 200000;
    // Booster counts for a headless run (replay, autoplay).
    std::string give;
    // The parsed form of `give`, filled in by Validate; it keeps its default when no --give was
    // passed.
    BoosterCounts giveCounts;

    CLI::App* replay = nullptr;
    CLI::Option* replayLevelOption = nullptr;
    CLI::Option* replayFileOption = nullptr;
    ReplayOptions replayOptions;
    int replayLevel = 0;
    std::string shots, swaps, steps;
    CLI::Option* shotsOption = nullptr;
    CLI::Option* stepsOption = nullptr;

    // The top level requires no subcommand: a command line without one is valid and ends in the
    // plain game at the bottom of Run.
    CommandLine() {
        app.set_version_flag("--version", std::string("lantern-rescue ") + LR_VERSION);
        AddCommonOptions(app, options);
        AddRunOptions(app, options);
        DefineTools();
        DefinePlay();
        DefineReplay();
    }

    void DefineTools() {
        auto* level = app.add_subcommand("level", "Level designer tools");
        levelDump = level->add_subcommand("dump", "Print a parsed level as JSON");
        levelDump->add_option("LEVEL", levelArg, "Level number (1-300) or a level file")
            ->required();
        AddCommonOptions(*levelDump, options);
        levelCheck = level->add_subcommand(
            "check", "Check level files: one line per problem, exit 1 if there is any");
        levelCheck->add_option("FILE", checkFiles, "Level files")->required();
        // A bare "level" is already refused while parsing, as are "prefs" and "store" by the same
        // call below, so Run has to test only the inner commands such as levelDump.
        level->require_subcommand(1);

        auto* prefs = app.add_subcommand("prefs", "Save store tools");
        prefsDump = prefs->add_subcommand("dump", "Print the save store as JSON");
        AddCommonOptions(*prefsDump, options);
        prefs->require_subcommand(1);

        auto* store = app.add_subcommand("store", "Store tools");
        storeBuy = store->add_subcommand(
            "buy", "Buy boosters with the stored coins, one durable purchase at a time");
        storeBuy->add_option("--item", buyItems,
                             "Boosters to buy in turn (rainbow,superaim,...; all)");
        storeBuy->add_option("--times", buyTimes, "How many to buy at most")
            ->check(WholeNumber("purchases", 1, 1000000));
        AddCommonOptions(*storeBuy, options);
        store->require_subcommand(1);
    }

    void DefinePlay() {
        play = app.add_subcommand(
            "play", "Play one level: in the window, or headless with the autoplay bot");
        playLevelOption =
            play->add_option("--level", playLevel, "Level number")->check(CLI::Range(1, 300));
        playFileOption = play->add_option("--level-file", playFile,
                                          "A level file to play in place of a numbered level");
        playLevelOption->excludes(playFileOption);
        // The three sources of a level exclude each other in pairs, and CLI11 reports two of them
        // together as a parse error. Validate is left to catch the case where none was given.
        play->add_flag("--endless", playEndless, "Play an endless game instead of a level")
            ->excludes(playLevelOption)
            ->excludes(playFileOption);
        play->add_flag("--autoplay", autoplay, "Let the bot play (with --headless)");
        play->add_option("--max-frames", maxFrames, "Give up after F ticks (autoplay)")
            ->check(WholeNumber("ticks", 1, MAX_TICKS));
        play->add_flag("--print-board", printBoard,
                       "Print the board's cells at the end (autoplay)");
        play->add_flag("--no-lanterns", noLanterns,
                       "The bot taps no lantern of its own choosing; a tutorial that asks for a "
                       "lantern still gets its tap, so add --no-tutorials for none (autoplay)");
        AddGiveOption(*play);
        AddCommonOptions(*play, options);
        AddRunOptions(*play, options);
    }

    void DefineReplay() {
        replay =
            app.add_subcommand("replay", "Play given shots headless and print the result as JSON");
        replayLevelOption =
            replay->add_option("--level", replayLevel, "Level number")->check(CLI::Range(1, 300));
        replayFileOption =
            replay->add_option("--level-file", replayOptions.levelFile, "A level file to play");
        replayLevelOption->excludes(replayFileOption);
        replay
            ->add_flag("--endless", replayOptions.endless,
                       "Replay the shots in an endless game instead of a level")
            ->excludes(replayLevelOption)
            ->excludes(replayFileOption);
        shotsOption = replay->add_option(
            "--shots", shots, "Shot angles in degrees, comma separated (90 = straight up)");
        auto* swapOption = replay->add_option(
            "--swap-before", swaps, "Shot numbers to swap the launcher before, comma separated");
        stepsOption = replay->add_option(
            "--steps", steps,
            "The player's actions, comma separated: an angle in degrees (a shot), swap, "
            "lantern:COLOUR (red, blue, green, yellow), booster:NAME (rainbow, superaim, "
            "superswap, dragonegg, antibadboon, antideath, antilaterndrain)");
        // A --steps list carries its own shots and swaps in order, so combining it with either
        // separate list would leave the order between them undefined.
        stepsOption->excludes(shotsOption)->excludes(swapOption);
        // Run hands the replay replayOptions and not `options`, so the seed is stored there;
        // options.seed and seedGiven are not touched by this option.
        replay->add_option("--seed", replayOptions.seed, "Seed of the random source")
            ->check(WholeNumber("", 0, UINT64_MAX));
        replay->add_flag("--no-tutorials", options.noTutorials,
                         "Show no tutorial: the shots play as if there were none");
        AddGiveOption(*replay);
        AddCommonOptions(*replay, options);
    }

    void AddGiveOption(CLI::App& command) {
        command.add_option("--give", give,
                           "Booster counts for the run, for example rainbow=2,antideath=1 (kept "
                           "in the run's own scratch store)");
    }

    // Checks what CLI11 cannot; an error text means exit code 2.
    std::optional<std::string> Validate() {
        // An empty value leaves `give` empty, so count() is what notices that the option was
        // passed. It is asked only of a command that was parsed, and both of these define --give.
        if (!give.empty() || (*replay && replay->count("--give")) ||
            (*play && play->count("--give"))) {
            std::string error;
            auto counts = ParseGiveList(give, error);
            if (!counts) return error;
            // Run makes a scratch folder only when no data folder was named, so with --data-dir
            // the counts would end up in real saves.
            if (!options.dataDir.empty())
                return "--give sets booster counts in the run's own scratch store; leave out "
                       "--data-dir";
            // A play run without the bot gets no scratch folder either, so the same rule shuts it
            // out here.
            if (*play && !(autoplay && options.headless))
                return "--give is for headless runs: replay, or play --headless --autoplay";
            giveCounts = *counts;
            replayOptions.give = giveCounts;
        }
        if (*replay) {
            if (!*replayLevelOption && !*replayFileOption && !replayOptions.endless)
                return "--level or --level-file is required";
            std::string error;
            if (*stepsOption) {
                auto list = ParseStepList(steps, error);
                if (!list) return error;
                replayOptions.steps = *list;
            } else if (!*shotsOption) {
                return "--shots or --steps is required";
            }
            // With --steps the shot list stays empty and the unused `shots` text is not parsed at
            // all.
            auto angles = *stepsOption ? std::optional<std::vector<double>>(std::vector<double>{})
                                       : ParseShotList(shots, error);
            if (!angles) return error;
            replayOptions.shots = *angles;
            // Without --swap-before the text is empty, which parses to an empty list and passes.
            if (!ParseNumberList(swaps, replayOptions.swapBefore))
                return "--swap-before expects shot numbers from 1, comma separated (got \"" +
                       swaps + "\")";
            // Copied only when given, so that the 0 in replayLevel does not replace the default
            // that ReplayOptions has for a file or an endless game.
            if (*replayLevelOption) replayOptions.level = replayLevel;
        }
        // The option is tested rather than playLevel, whose default of 1 looks like a chosen
        // level.
        if (*play && !*playLevelOption && !*playFileOption && !playEndless)
            return "--level or --level-file is required";
        // The reverse is allowed: play with --headless but no bot goes on to RunGameApp, which
        // runs the game scene without a window.
        if (*play && autoplay && !options.headless)
            return "--autoplay runs headless (add --headless)";
        return std::nullopt;
    }

    // Returns the exit code of the process. The order matters: the folder choices must be settled
    // before PrepareServices reads them, and each command after it relies on the assets, data path
    // and seed it sets. Validate must have passed first, as it fills replayOptions and giveCounts.
    int Run(const char* executable) {
        // Needs neither assets nor a data folder: designers and CI run it over a folder.
        if (*levelCheck) return RunLevelCheck(checkFiles, std::cout);
        options.dataDirMustExist = prefsDump->parsed() || storeBuy->parsed();
        // Headless play leaves the player's saves alone unless a data folder is given.
        std::optional<ScratchDataFolder> scratch;
        // `scratch` is declared outside this block because the folder disappears with the object;
        // it has to last until the replay or bot run has returned.
        if ((*replay || (*play && autoplay)) && options.dataDir.empty()) {
            scratch.emplace();
            options.dataDir = scratch->Path();
        }
        if (auto failed = PrepareServices(options, executable)) return *failed;
        // This default of 1 serves the play command, in the window or with the bot. The plain game
        // keeps the seed PrepareServices has set, and an explicit --seed 0 stays 0.
        const uint64_t seed = options.seedGiven ? options.seed : 1;
        replayOptions.tutorials = !options.noTutorials;
        if (*replay) return RunReplay(replayOptions, std::cout, std::cerr);
        if (*levelDump) return RunLevelDump(levelArg, std::cout, std::cerr);
        if (*prefsDump) return RunPrefsDump(std::cout, std::cerr);
        if (*storeBuy) return RunStoreBuy(buyItems, buyTimes, std::cout, std::cerr);
        if (*play && autoplay) {
            // The values are matched by position, so they must follow the member order of
            // AutoplayOptions. The two "no" flags are turned round here: --no-lanterns passes
            // false.
            const AutoplayOptions bot{playLevel,   seed,     maxFrames,   printBoard,
                                      playEndless, playFile, !noLanterns, !options.noTutorials,
                                      giveCounts};
            return RunAutoplay(bot, std::cout, std::cerr);
        }
        if (*play) {
            if (!playFile.empty()) {
                // A file that does not load ends the run with 1 before a window is opened. The
                // level goes into a member and not a local because PrepareGameScene is given its
                // address, and the game that uses it starts only in RunGameApp below.
                playFileLevel = LoadLevelFile(playFile, std::cerr);
                if (!playFileLevel) return 1;
                PrepareGameScene(1, seed, GlobalData::PUZZLE_MODE, &*playFileLevel);
            } else {
                PrepareGameScene(playLevel, seed,
                                 playEndless ? GlobalData::ENDLESS_MODE : GlobalData::PUZZLE_MODE);
            }
            // RunIn loads this scene in place of the usual start scene; left empty, the game would
            // open on its title.
            options.startScene = "GameScene";
            // Straight into the level: the home scene that reads the list is skipped.
            UseTutorials(!options.noTutorials);
        }
        // Set for the plain game as well as for play, and before RunGameApp, which does not return
        // until the game is over.
        TutorialController::tutorialsOff = options.noTutorials;
        return RunGameApp(options);
    }
};

}  // namespace

int RunCommandLine(int argc, char** argv) {
    CommandLine cli;
    // CLI11 derives the help and version requests from ParseError, so their handlers must come
    // first. Otherwise --help would be reported as an error with exit code 2 instead of printing
    // its text and returning 0.
    try {
        cli.app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return cli.app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return cli.app.exit(e);
    } catch (const CLI::ParseError& e) {
        // One clear line, exit code 2.
        std::cerr << "lantern-rescue: " << e.what() << " (see lantern-rescue --help)\n";
        return 2;
    }
    // Runs only after a successful parse, since it reads the parsed values and completes the
    // options that Run uses. Its errors share exit code 2 with those of the parser.
    if (auto error = cli.Validate()) {
        std::cerr << "lantern-rescue: " << *error << "\n";
        return 2;
    }
    return cli.Run(argv[0]);
}
