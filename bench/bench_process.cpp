// The game's binary as a whole process, from exec to exit: `--version`, which is start-up alone,
// and a headless autoplay of level 1, judged in ticks per CPU second. The time reported is the
// child's CPU (user + system, from wait4), the figure that start-up and a headless run cost the
// machine; wall time would count the scheduler.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

struct ChildRun {
    double cpuSeconds = -1;  // negative when the child could not run or failed
    std::string output;      // its standard output
};

ChildRun RunGame(std::vector<std::string> arguments) {
    ChildRun run;
    arguments.insert(arguments.begin(), LR_GAME_BINARY);
    std::vector<char*> argv;
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned == 0) {
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
            run.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(out[0]);
    if (spawned != 0) return run;
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return run;
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    return run;
}

// The ticks an autoplay report says it played ("frames":N), or 0.
double ReportedTicks(const std::string& report) {
    const auto at = report.find("\"frames\":");
    return at == std::string::npos ? 0 : std::stod(report.substr(at + 9));
}

void BM_ProcessVersion(benchmark::State& state) {
    for (auto _ : state) {
        const ChildRun run = RunGame({"--version"});
        if (run.cpuSeconds < 0) {
            state.SkipWithError("lantern-rescue --version failed");
            break;
        }
        state.SetIterationTime(run.cpuSeconds);
    }
}
BENCHMARK(BM_ProcessVersion)->UseManualTime()->Unit(benchmark::kMillisecond);

// Seeds 1 to 5 in turn, as the frame-cost harness plays them: the levels they give last from
// about 1,450 to 1,800 ticks.
void BM_ProcessAutoplayLevel1(benchmark::State& state) {
    double ticks = 0, cpu = 0;
    int runs = 0;
    for (auto _ : state) {
        const std::string seed = std::to_string(1 + runs++ % 5);
        const ChildRun run =
            RunGame({"play", "--level", "1", "--autoplay", "--headless", "--seed", seed});
        if (run.cpuSeconds < 0) {
            state.SkipWithError("lantern-rescue play --autoplay failed");
            break;
        }
        state.SetIterationTime(run.cpuSeconds);
        ticks += ReportedTicks(run.output);
        cpu += run.cpuSeconds;
    }
    state.counters["ticks_per_cpu_s"] = cpu > 0 ? ticks / cpu : 0;
}
BENCHMARK(BM_ProcessAutoplayLevel1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
