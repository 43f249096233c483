// The only file that includes CLI11 (it is slow to compile).
#include "app/Cli.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/GameApp.h"
#include "data/LevelDump.h"
#include "persistence/PrefsDump.h"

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

    try {
        app.parse(argc, argv);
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

    if (auto failed = PrepareServices(options, argv[0])) return *failed;
    if (*levelDump) return RunLevelDump(levelArg, std::cout, std::cerr);
    if (*prefsDump) return RunPrefsDump(std::cout, std::cerr);
    return RunGameApp(options);
}
