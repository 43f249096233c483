// lantern-certify: plays every planned level with the autoplay bot over 20 seeds, in worker
// processes over the cores, and ships a level only when the bot wins it at least once. With
// --write it stores the shortest win as the level's replay, sets the star thresholds from the
// winning scores (one star any win, two the median, three the top fifth), writes the level
// files, the plan and docs/difficulty.csv, and then plays every stored replay back.
// With --tune it first sets each level's shots so that the bot's win rate comes near the
// plan's target. Every run is its own seeded game, so the results do not depend on --jobs.
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/commands/PlayCommands.h"
#include "app/commands/StoredReplay.h"
#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "data/LevelWriter.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/SettingsStore.h"
#include "persistence/PlayerPrefs.h"
#include "play/Scoring.h"
#include "tools/levelgen/LevelDesign.h"
#include "tools/levelgen/LevelPlan.h"

namespace {

const std::string kSource = LR_SOURCE_DIR;
// More shots than this make no level: the supply would not fit the launcher's counter.
constexpr int MAX_SHOTS = 80;

// Runs fn(0) .. fn(count - 1) in `jobs` forked workers and returns their answers in order. An
// answer is one line of text; a worker that dies leaves its answers empty.
std::vector<std::string> ParallelMap(int count, int jobs,
                                     const std::function<std::string(int)>& fn) {
    std::vector<std::string> answers(static_cast<size_t>(count));
    jobs = std::max(1, std::min(jobs, count));
    std::vector<int> pipes;
    std::vector<pid_t> workers;
    for (int w = 0; w < jobs; ++w) {
        int fd[2];
        if (pipe(fd) != 0) return answers;
        const pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            for (int i = w; i < count; i += jobs) {
                std::string answer = fn(i);
                std::replace(answer.begin(), answer.end(), '\n', ' ');
                const std::string line = std::to_string(i) + "\t" + answer + "\n";
                size_t done = 0;
                while (done < line.size()) {
                    const ssize_t n = write(fd[1], line.data() + done, line.size() - done);
                    if (n <= 0) _exit(1);
                    done += static_cast<size_t>(n);
                }
            }
            close(fd[1]);
            _exit(0);
        }
        close(fd[1]);
        pipes.push_back(fd[0]);
        workers.push_back(pid);
    }
    std::vector<std::string> pending(pipes.size());
    size_t open = pipes.size();
    while (open > 0) {
        std::vector<pollfd> fds;
        for (int fd : pipes) fds.push_back({fd, POLLIN, 0});
        poll(fds.data(), fds.size(), -1);
        for (size_t k = 0; k < fds.size(); ++k) {
            if (pipes[k] < 0 || !(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(pipes[k], buffer, sizeof buffer);
            if (n <= 0) {
                close(pipes[k]);
                pipes[k] = -1;
                --open;
                continue;
            }
            pending[k].append(buffer, static_cast<size_t>(n));
            size_t end;
            while ((end = pending[k].find('\n')) != std::string::npos) {
                const std::string line = pending[k].substr(0, end);
                pending[k].erase(0, end + 1);
                const auto tab = line.find('\t');
                const int index = std::stoi(line.substr(0, tab));
                answers[static_cast<size_t>(index)] = line.substr(tab + 1);
            }
        }
    }
    for (pid_t pid : workers) waitpid(pid, nullptr, 0);
    return answers;
}

// One bot game: whether it won, its score, and the steps it took (shots, swaps, lantern taps).
struct Run {
    bool win = false;
    int score = 0;
    std::vector<ReplayStep> steps;
    int shots() const {
        return static_cast<int>(std::count_if(steps.begin(), steps.end(), [](const ReplayStep& s) {
            return s.kind == ReplayStep::Kind::Shot;
        }));
    }
};

std::string RunText(const Run& r) {
    return std::to_string(r.win ? 1 : 0) + " " + std::to_string(r.score) + " " +
           (r.steps.empty() ? "-" : StepListText(r.steps));
}

Run ParseRun(const std::string& text) {
    Run r;
    std::istringstream in(text);
    int win = 0;
    std::string steps = "-";
    in >> win >> r.score >> steps;
    // An empty answer is a worker that died in this game: a loss.
    r.win = win == 1;
    std::string error;
    if (steps != "-")
        if (auto parsed = ParseStepList(steps, error)) r.steps = *parsed;
    return r;
}

// The scratch folder of this run, below which each worker keeps its saves.
const std::string& ScratchRoot() {
    static const std::string root =
        (std::filesystem::temp_directory_path() / ("lantern-certify-" + std::to_string(getpid())))
            .string();
    return root;
}

// Every game starts as a first game on a fresh install: no stars, no tutorial seen before (a
// tutorial shows once, and the stored win is played back on fresh saves).
void FreshSaves() {
    // One folder per worker process: the workers play side by side.
    const auto folder = std::filesystem::path(ScratchRoot()) / std::to_string(getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    engine::Application::SetPersistentDataPath(folder.string());
    engine::SettingsStore::Instance().Reload();
    Utilities::PlayerPrefs::Unload();
    Utilities::PlayerPrefs::DeleteAll();
}

// Levels whose tutorial holds play for ever when answered as the bot and the replays answer it
// (found by Probe): they are certified, and their wins stored, with the tutorials off.
std::set<int> gTutorialsHold;

Run PlayBot(int level, const MapData& map, uint64_t seed, int64_t frames = 120000) {
    FreshSaves();
    // The level's tutorials show and are answered, as in the replay command that plays the
    // stored win back.
    UseTutorials(!gTutorialsHold.count(level));
    PlaySession session(level, seed, map);
    std::vector<Autoplay::Choice> played;
    // The bot spends full lanterns, as the autoplay command does.
    Autoplay::PlayLevel(session, frames, &played, true);
    Run run;
    run.win = session.Result() == "win";
    run.score = session.Report(false).score;
    // In the order the bot acts: lanterns, then the swap, then the shot.
    for (const Autoplay::Choice& c : played) {
        for (int colour : c.lanterns) run.steps.push_back({ReplayStep::Kind::Lantern, 90, colour});
        if (c.swapFirst) run.steps.push_back({ReplayStep::Kind::Swap});
        run.steps.push_back({ReplayStep::Kind::Shot, c.angle});
    }
    return run;
}

struct Options {
    std::string plan = kSource + "/assets/levels/plan.csv";
    int from = 1, to = 300;
    int seeds = 20;
    int jobs = 6;
    bool tune = false;
    bool write = false;
    bool check = false;  // only play the stored replays back
};

struct LevelResult {
    PlanRow row;
    MapData map;
    std::vector<Run> runs;
    int wins() const {
        return static_cast<int>(
            std::count_if(runs.begin(), runs.end(), [](const Run& r) { return r.win; }));
    }
};

// Plays `seeds` games of each level in `rows` with its shots, all levels at once over the cores.
std::vector<LevelResult> PlayAll(const std::vector<PlanRow>& rows, const Options& o,
                                 int shotsOverride = 0) {
    std::vector<LevelResult> results;
    for (const PlanRow& row : rows) {
        std::string error;
        LevelResult r{row, LevelDesign::Build(row, error), {}};
        if (shotsOverride > 0) r.map.moves = shotsOverride;
        results.push_back(std::move(r));
    }
    const int games = static_cast<int>(results.size()) * o.seeds;
    const auto answers = ParallelMap(games, o.jobs, [&](int i) {
        const LevelResult& r = results[static_cast<size_t>(i / o.seeds)];
        if (r.map.bubbleData.empty()) return RunText(Run{});
        return RunText(PlayBot(r.row.Level(), r.map, static_cast<uint64_t>(i % o.seeds + 1)));
    });
    for (int i = 0; i < games; ++i)
        results[static_cast<size_t>(i / o.seeds)].runs.push_back(
            ParseRun(answers[static_cast<size_t>(i)]));
    return results;
}

// Finds the levels whose tutorials hold play: one game each that scores nothing at all.
void Probe(const std::vector<PlanRow>& rows, int jobs) {
    const auto answers = ParallelMap(static_cast<int>(rows.size()), jobs, [&](int i) {
        const PlanRow& row = rows[static_cast<size_t>(i)];
        std::string error;
        const Run run = PlayBot(row.Level(), LevelDesign::Build(row, error), 1, 30000);
        return std::string(!run.win && run.score == 0 ? "held" : "ok");
    });
    for (size_t i = 0; i < rows.size(); ++i)
        if (answers[i] == "held") {
            gTutorialsHold.insert(rows[i].Level());
            std::cerr << "level " << rows[i].Level()
                      << ": its tutorial holds play when answered; certified with tutorials off\n";
        }
}

// The shots that let the bot win about `target` percent of its seeds, from games played with
// shots to spare: the k-th fewest shots any winning seed needed.
int TunedShots(const LevelResult& r, int seeds) {
    std::vector<int> needed;
    for (const Run& run : r.runs)
        if (run.win) needed.push_back(run.shots());
    if (needed.empty()) return 0;
    std::sort(needed.begin(), needed.end());
    // A level every seed should win keeps a few shots in hand.
    if (r.row.target >= 100) return std::max(needed.back() + 3, 10);
    const int k = std::clamp(static_cast<int>(std::ceil(r.row.target * seeds / 100.0)), 1,
                             static_cast<int>(needed.size()));
    return needed[static_cast<size_t>(k - 1)];
}

std::array<int, 3> Thresholds(const LevelResult& r) {
    std::vector<int> scores;
    for (const Run& run : r.runs)
        if (run.win) scores.push_back(run.score);
    std::sort(scores.begin(), scores.end());
    const auto at = [&](double q) {
        return scores[std::min(scores.size() - 1,
                               static_cast<size_t>(q * (scores.size() - 1) + 0.5))];
    };
    const int one = scores.front() / 10 * 10;
    const int two = std::max(one + 10, at(0.5) / 10 * 10);
    const int three = std::max(two + 10, at(0.8) / 10 * 10);
    return {one, two, three};
}

const Run* Shortest(const LevelResult& r) {
    const Run* best = nullptr;
    for (const Run& run : r.runs)
        if (run.win && (!best || run.shots() < best->shots())) best = &run;
    return best;
}

std::string LevelName(const PlanRow& row) {
    return "Level_" + std::to_string(row.world) + "_" + std::to_string(row.place);
}

bool WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

int Usage() {
    std::cerr << "usage: lantern-certify [--plan FILE] [--levels A-B] [--seeds N] [--jobs N] "
                 "[--tune] [--write] [--check]\n";
    return 2;
}

bool ParseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--tune")
            o.tune = true;
        else if (arg == "--check")
            o.check = true;
        else if (arg == "--write")
            o.write = true;
        else if (i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--plan")
                o.plan = value;
            else if (arg == "--seeds")
                o.seeds = std::stoi(value);
            else if (arg == "--jobs")
                o.jobs = std::stoi(value);
            else if (arg == "--levels") {
                const auto dash = value.find('-');
                o.from = std::stoi(value.substr(0, dash));
                o.to = dash == std::string::npos ? o.from : std::stoi(value.substr(dash + 1));
            } else
                return false;
        } else
            return false;
    }
    return o.seeds > 0 && o.jobs > 0 && o.from <= o.to;
}

// Gives a level the bot never wins more room, one step an attempt: more shots, one kid fewer,
// two rows fewer, its hardest special kind left out, and so on while there is room.
bool Ease(PlanRow& row, int attempt) {
    switch (attempt % 4) {
        case 0:
            if (row.shots < MAX_SHOTS) {
                row.shots = std::min(MAX_SHOTS, row.shots + std::max(4, row.shots / 4));
                return true;
            }
            [[fallthrough]];
        case 1:
            if (row.kids > 1) {
                --row.kids;
                return true;
            }
            [[fallthrough]];
        case 2:
            if (row.rows > 5) {
                row.rows -= 2;
                return true;
            }
            [[fallthrough]];
        default:
            for (const char* kind : {"death", "drain", "spike", "lock", "cloud", "badboon", "smoke",
                                     "bumper", "metal", "frozen", "cannon", "morph", "random"})
                // The kind a level introduces stays: the level exists to show it.
                if (row.intro != kind && row.kinds.erase(kind)) return true;
            return attempt < 12;
    }
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The difficulty table with the lines of the levels just played put in place of their old ones.
std::string MergedCsv(const std::string& path, const std::string& fresh) {
    std::map<int, std::string> lines;
    std::string header;
    for (const std::string& text : {ReadText(path), fresh}) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("level,", 0) == 0)
                header = line;
            else if (!line.empty())
                lines[std::stoi(line.substr(0, line.find(',')))] = line;
        }
    }
    std::string out = header + "\n";
    for (const auto& [level, line] : lines) out += line + "\n";
    return out;
}

// Plays every stored replay of `levels` back through the replay command, from the level files
// on disk, and wants a win with at least the stored stars. Returns how many broke.
int CheckReplays(const std::vector<int>& levels, int jobs) {
    const auto checks = ParallelMap(static_cast<int>(levels.size()), jobs, [&](int k) {
        const int level = levels[static_cast<size_t>(k)];
        std::ifstream in(StoredReplay::PathFor(kSource + "/assets", level));
        std::stringstream text;
        text << in.rdbuf();
        std::string why;
        const auto replay = StoredReplay::Parse(text.str(), why);
        if (!replay) return "level " + std::to_string(level) + ": " + why;
        std::ostringstream out, err;
        FreshSaves();
        RunReplay(replay->Options(), out, err);
        const std::string report = out.str();
        const bool win = report.find("\"result\":\"win\"") != std::string::npos;
        const auto at = report.find("\"stars\":");
        const int stars = at == std::string::npos ? 0 : report[at + 8] - '0';
        if (win && stars >= replay->stars) return std::string("ok");
        return "level " + std::to_string(level) + ": replay gives " + report + err.str();
    });
    int broken = 0;
    for (const std::string& c : checks)
        if (c != "ok") {
            std::cerr << c << "\n";
            ++broken;
        }
    std::printf("replays checked: %zu, broken: %d\n", checks.size(), broken);
    return broken;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (!ParseArgs(argc, argv, o)) return Usage();
    engine::Application::SetAssetsPath(kSource + "/assets");
    // The games save their wins; a scratch folder of this run keeps them off the player's saves.
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("lantern-certify-" + std::to_string(getpid())))
            .string();
    engine::Application::SetPersistentDataPath(scratch);
    struct RemoveScratch {
        std::string path;
        ~RemoveScratch() { std::filesystem::remove_all(path); }
    } removeScratch{scratch};
    engine::Log::SetQuiet(true);
    std::string error;
    auto plan = LevelPlan::Read(o.plan, error);
    if (!plan) {
        std::cerr << error << "\n";
        return 1;
    }
    const auto started = std::chrono::steady_clock::now();
    std::vector<int> levels;
    for (const PlanRow& row : *plan)
        if (row.Level() >= o.from && row.Level() <= o.to) levels.push_back(row.Level());
    if (o.check) return CheckReplays(levels, o.jobs) ? 1 : 0;
    std::vector<size_t> picked;
    for (size_t i = 0; i < plan->size(); ++i)
        if ((*plan)[i].Level() >= o.from && (*plan)[i].Level() <= o.to) picked.push_back(i);
    auto rowsOf = [&](const std::vector<size_t>& which) {
        std::vector<PlanRow> rows;
        for (size_t i : which) rows.push_back((*plan)[i]);
        return rows;
    };

    Probe(rowsOf(picked), o.jobs);
    if (o.tune) {
        const auto spare = PlayAll(rowsOf(picked), o, MAX_SHOTS);
        for (size_t k = 0; k < picked.size(); ++k) {
            const int shots = TunedShots(spare[k], o.seeds);
            if (shots > 0) (*plan)[picked[k]].shots = shots;
        }
    }

    // Certify; levels the bot never wins are eased and played again.
    std::map<size_t, LevelResult> results;
    std::vector<size_t> todo = picked;
    for (int attempt = 0; !todo.empty(); ++attempt) {
        const auto played = PlayAll(rowsOf(todo), o);
        std::vector<size_t> again;
        for (size_t k = 0; k < todo.size(); ++k) {
            if (played[k].wins() == 0 && Ease((*plan)[todo[k]], attempt)) {
                again.push_back(todo[k]);
                std::cerr << "level " << played[k].row.Level() << ": no win in " << o.seeds
                          << " seeds; eased to " << (*plan)[todo[k]].shots << " shots, "
                          << (*plan)[todo[k]].rows << " rows\n";
            } else {
                results[todo[k]] = played[k];
            }
        }
        todo = again;
    }

    // Tuning: shots nudged, a few rounds, for levels whose measured win rate is far from the
    // plan's target or under the floor of 10 %; the round closest to the target is kept.
    for (int round = 0; o.tune && round < 6; ++round) {
        std::vector<size_t> off;
        for (auto& [index, r] : results) {
            const int rate = 100 * r.wins() / o.seeds;
            if (std::abs(rate - r.row.target) > 10 || rate < 10) off.push_back(index);
        }
        if (off.empty()) break;
        for (size_t index : off) {
            PlanRow& row = (*plan)[index];
            const int rate = 100 * results[index].wins() / o.seeds;
            // Far from the target, bigger steps.
            const int step = std::max(1, row.shots * std::abs(rate - row.target) / 250);
            row.shots = std::clamp(row.shots + (rate < row.target ? step : -step), 2, MAX_SHOTS);
        }
        const auto played = PlayAll(rowsOf(off), o);
        for (size_t k = 0; k < off.size(); ++k) {
            LevelResult& old = results[off[k]];
            const auto miss = [&](const LevelResult& r) {
                const int rate = 100 * r.wins() / o.seeds;
                return std::abs(rate - r.row.target) + (rate < 10 ? 100 : 0);
            };
            if (played[k].wins() > 0 && miss(played[k]) <= miss(old)) old = played[k];
            (*plan)[off[k]] = old.row;
        }
    }

    std::string csv =
        "level,world,place,intro,shots,wins,seeds,win_rate,star1,star2,star3,replay_shots\n";
    int failed = 0;
    for (auto& [index, r] : results) {
        PlanRow& row = (*plan)[index];
        const Run* best = Shortest(r);
        const int rate = 100 * r.wins() / o.seeds;
        std::array<int, 3> stars{0, 0, 0};
        if (best) {
            stars = Thresholds(r);
            row.stars = stars;
        } else {
            ++failed;
        }
        std::printf("level %3d  shots %3d  wins %2d/%d  %3d%%  target %3d%%  shortest %d\n",
                    row.Level(), row.shots, r.wins(), o.seeds, rate, row.target,
                    best ? best->shots() : 0);
        csv += std::to_string(row.Level()) + "," + std::to_string(row.world) + "," +
               std::to_string(row.place) + "," + row.intro + "," + std::to_string(row.shots) + "," +
               std::to_string(r.wins()) + "," + std::to_string(o.seeds) + "," +
               std::to_string(rate) + "," + std::to_string(stars[0]) + "," +
               std::to_string(stars[1]) + "," + std::to_string(stars[2]) + "," +
               std::to_string(best ? best->shots() : 0) + "\n";
        if (!o.write || !best) continue;
        MapData map = LevelDesign::Build(row, error);
        WriteFile(kSource + "/assets/levels/json/" + LevelName(row) + ".json",
                  LevelWriter::Text(map));
        StoredReplay replay;
        replay.level = row.Level();
        replay.seed = static_cast<uint64_t>(&*best - r.runs.data()) + 1;
        replay.steps = best->steps;
        replay.tutorials = !gTutorialsHold.count(row.Level());
        replay.score = best->score;
        replay.stars = Scoring::StarsFor(best->score, stars);
        WriteFile(StoredReplay::PathFor(kSource + "/assets", row.Level()), replay.Text());
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%zu levels x %d seeds in %.1f s with %d workers; %d never won\n", results.size(),
                o.seeds, seconds, o.jobs, failed);
    if (!o.write) return failed ? 1 : 0;
    if (!LevelPlan::Write(o.plan, *plan, error)) std::cerr << error << "\n";
    WriteFile(kSource + "/docs/difficulty.csv", MergedCsv(kSource + "/docs/difficulty.csv", csv));

    const int broken = CheckReplays(levels, o.jobs);
    return failed || broken ? 1 : 0;
}
