// What a frame of the real game costs: the windowed game (SDL's software renderer, 480 x 800,
// 60 ticks a second) driven through its own input path by a script of phases, measuring in each
// phase the CPU time of the game process and of the X server, the frames presented, and each
// presented frame's own cost. Process figures come at the end: launch to the first presented
// frame, peak memory, the threads left running, and memory after a run of window resizes.
// One JSON object per line on standard output; tools/frame-cost.sh runs it and writes the note.
//
// Usage: lantern-frame-cost SCRIPT [--xserver-pid PID]
// The script is one command a line ('#' starts a comment):
//   scene NAME              a fresh world showing scene NAME (HomeScene, LevelSelect)
//   level BOARD SEED        a fresh game scene playing a board of this tool: play, blast, drop
//   phase NAME              the figures from here on count toward NAME ("-": toward none)
//   wait TICKS
//   until WHAT LIMIT        ticks until started, ready, rest, ended or finished (at most LIMIT)
//   press X Y | move X Y | release [X Y]   the mouse in window pixels (origin top left);
//                           a release without a point lets go where the pointer is
//   drag X0 Y0 X1 Y1 TICKS  press, move over TICKS ticks, release
//   aim A0 A1 TICKS         press on the aim line at A0 degrees and sweep to A1 (held)
//   shoot ANGLE             press and release on the aim line
//   back                    the back key (Escape)
//   power KIND...           puts fire, water, vine or sun on the loaded bubble, as a lantern does
//   resize COUNT            COUNT window resizes, two ticks apart, ending at 480 x 800
//   screenshot FILE         saves the frame on the window as PNG (a relative FILE goes to the
//                           folder in LR_SCREENSHOT_DIR, else the current one)
//   changes TICKS           prints which sprites and texts changed from tick to tick (what a
//                           scene that should rest keeps redrawing)
#include <SDL.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/session/PlaySession.h"
#include "data/BubbleIDs.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "features/Bubble.h"
#include "platform/sdl/SdlPlatform.h"
#include "play/GameplayController.h"
#include "scenes/SceneRegistry.h"

namespace fs = std::filesystem;

namespace {

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// A process's CPU time (user + system, every thread): the kernel's own count behind /proc's
// utime and stime, read at nanoseconds where /proc/PID/stat rounds to 10 ms ticks, too coarse
// for a scene at rest.
double ProcessCpu(int pid) {
    clockid_t clock = CLOCK_PROCESS_CPUTIME_ID;
    if (pid > 0 && clock_getcpuclockid(pid, &clock) != 0) return 0;
    return Seconds(clock);
}

// A "Key: N kB" line of /proc/self/status, in KiB.
long StatusKib(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(key + ":", 0) == 0) return std::atol(line.c_str() + key.size() + 1);
    return 0;
}

// The names of the process's threads, with how many run under each.
std::map<std::string, int> Threads() {
    std::map<std::string, int> names;
    std::error_code ec;
    for (const auto& task : fs::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "comm");
        std::string name;
        std::getline(in, name);
        ++names[name];
    }
    return names;
}

std::string Json(const std::map<std::string, int>& threads) {
    std::string out = "{";
    for (const auto& [name, count] : threads)
        out += (out.size() > 1 ? ", \"" : "\"") + name + "\": " + std::to_string(count);
    return out + "}";
}

double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t i = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}

// One phase's counts since it began.
struct Phase {
    std::string name;
    double wall = 0, gameCpu = 0, mainCpu = 0, xCpu = 0;
    int64_t ticks = 0;
    std::vector<double> frames;      // main-thread CPU seconds of each presented frame
    std::vector<int64_t> frameTick;  // the tick each was presented at
};

// The game's platform with a meter: every presented frame's cost is the main thread's CPU
// time from the start of its loop turn (input, ticks, draw list) to the end of its present.
class MeteredPlatform : public engine::Platform {
  public:
    explicit MeteredPlatform(platform::SdlPlatform& inner) : _inner(inner) {}
    bool headless() const override { return false; }
    bool PollEvents(engine::InputFrame& frame) override {
        _turnStart = Seconds(CLOCK_THREAD_CPUTIME_ID);
        return _inner.PollEvents(frame);
    }
    bool NeedsRedraw() override { return _inner.NeedsRedraw(); }
    void Present(const engine::DrawList& list) override {
        _inner.Present(list);
        if (!firstPresent) firstPresent = Seconds(CLOCK_REALTIME);
        // A present in which no pixel changed (a part that moved less than a pixel) shows nothing.
        if (phase && _inner.presentStats().lastPixels > 0) {
            phase->frames.push_back(Seconds(CLOCK_THREAD_CPUTIME_ID) - _turnStart);
            phase->frameTick.push_back(tick);
        }
    }
    bool SaveScreenshot(const std::string& path) override { return _inner.SaveScreenshot(path); }
    engine::AudioDevice& audio() override { return _inner.audio(); }
    double Now() override { return _inner.Now(); }
    void Sleep(double seconds) override { _inner.Sleep(seconds); }
    void WaitForInput(double seconds) override { _inner.WaitForInput(seconds); }

    Phase* phase = nullptr;
    int64_t tick = 0;
    std::optional<double> firstPresent;  // CLOCK_REALTIME seconds

  private:
    platform::SdlPlatform& _inner;
    double _turnStart = 0;
};

// The boards the script plays, made here so that they stay as they are when the shipped levels
// change. Rows count from the bottom (0) to the ceiling (mapSizeY), as level files do.
MapData Board(const std::string& name) {
    MapData level;
    level.isStartWithLeft = true;
    level.moves = 30;
    level.target = 1;
    level.targets = {1000, 2000, 3000};
    auto put = [&](int x, int y, int colour, bool kid) {
        level.bubbleData.push_back({x, y, colour, kid ? 51 : -1, -1});
    };
    auto columns = [](int y) { return y % 2 != 0 ? 11 : 12; };
    if (name == "drop") {
        // A blue neck two bubbles wide holds a mass of about a hundred other bubbles from the
        // ceiling: the first shot (blue, straight up) pops the neck and the mass drops, kid and
        // all.
        level.mapSizeY = 12;
        level.forcedFirstBubble = BubbleIDs::BLUE;
        for (int y = level.mapSizeY; y >= 0; --y)
            for (int x = 0; x < columns(y); ++x) {
                if (x == 5 || x == 6)
                    put(x, y, BubbleIDs::BLUE, false);
                else if (y > 0 && y < level.mapSizeY)
                    put(x, y, 1 + (x + 2 * y) % 3, x == 1 && y == 6);
            }
        return level;
    }
    // Ten rows of the four colours without groups. On the play board the kid waits far up at
    // the right, so the level lasts; on the blast board it sits where the shot lands.
    level.mapSizeY = 9;
    const bool blast = name == "blast";
    for (int y = level.mapSizeY; y >= 0; --y)
        for (int x = 0; x < columns(y); ++x)
            put(x, y, (x + 2 * y) % 4, blast ? (x == 6 && y == 1) : (x == 11 && y == 9));
    return level;
}

int PowerKind(const std::string& word) {
    if (word == "fire") return BubbleIDs::FIRE;
    if (word == "water") return BubbleIDs::WATER;
    if (word == "vine") return BubbleIDs::VINE;
    if (word == "sun") return BubbleIDs::SUN;
    return -1;
}

void PushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x, e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.x = x, e.button.y = y;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
    }
    SDL_PushEvent(&e);
}

void PushBackKey() {
    for (Uint32 type : {Uint32{SDL_KEYDOWN}, Uint32{SDL_KEYUP}}) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        e.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&e);
    }
}

struct Command {
    std::vector<std::string> words;
    int line = 0;
    const std::string& at(size_t i) const {
        static const std::string none;
        return i < words.size() ? words[i] : none;
    }
    int Int(size_t i) const { return std::atoi(at(i).c_str()); }
    float Float(size_t i) const { return std::strtof(at(i).c_str(), nullptr); }
};

// One scene or level of the script and the commands that run in it.
struct Block {
    Command start;
    std::vector<Command> commands;
};

std::optional<std::vector<Block>> ReadScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        std::cerr << "lantern-frame-cost: cannot read the script " << path << "\n";
        return std::nullopt;
    }
    std::vector<Block> blocks;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        Command c{{}, number};
        for (std::string w; words >> w;) c.words.push_back(w);
        if (c.words.empty()) continue;
        if (c.at(0) == "scene" || c.at(0) == "level") {
            blocks.push_back({c, {}});
        } else if (blocks.empty()) {
            std::cerr << "lantern-frame-cost: " << path << ":" << number
                      << ": expected a scene or level line first\n";
            return std::nullopt;
        } else {
            blocks.back().commands.push_back(c);
        }
    }
    return blocks;
}

// Runs one block's commands a tick at a time, from the game loop's after-tick call.
class ScriptRunner {
  public:
    ScriptRunner(MeteredPlatform& meter, platform::SdlPlatform& window, int xPid,
                 PlaySession* session)
        : _meter(meter), _window(window), _xPid(xPid), _session(session) {}

    // False once the block's commands are done.
    bool Step(const std::vector<Command>& commands) {
        ++_meter.tick;
        if (_phase) ++_phase->ticks;
        while (_next < commands.size()) {
            if (!Run(commands[_next])) return true;  // the command waits for later ticks
            ++_next;
            _progress = 0;
        }
        ClosePhase();
        return false;
    }

    void ClosePhase() {
        if (!_phase) return;
        _phase->wall = Seconds(CLOCK_MONOTONIC) - _phase->wall;
        _phase->gameCpu = ProcessCpu(0) - _phase->gameCpu;
        _phase->mainCpu = Seconds(CLOCK_THREAD_CPUTIME_ID) - _phase->mainCpu;
        _phase->xCpu = _xPid > 0 ? ProcessCpu(_xPid) - _phase->xCpu : 0;
        Report(*_phase);
        _meter.phase = nullptr;
        _phase.reset();
    }

  private:
    void OpenPhase(const std::string& name) {
        ClosePhase();
        if (name == "-") return;
        _phase = std::make_unique<Phase>();
        _phase->name = name;
        _phase->wall = Seconds(CLOCK_MONOTONIC);
        _phase->gameCpu = ProcessCpu(0);
        _phase->mainCpu = Seconds(CLOCK_THREAD_CPUTIME_ID);
        _phase->xCpu = _xPid > 0 ? ProcessCpu(_xPid) : 0;
        _meter.phase = _phase.get();
    }

    static void Report(const Phase& p) {
        // The busiest half second: the 30 ticks whose presented frames cost the most together.
        double busiest = 0;
        std::vector<double> busiestFrames;
        for (size_t i = 0; i < p.frames.size(); ++i) {
            double sum = 0;
            std::vector<double> window;
            for (size_t j = i; j < p.frames.size() && p.frameTick[j] < p.frameTick[i] + 30; ++j)
                sum += p.frames[j], window.push_back(p.frames[j]);
            if (sum > busiest) busiest = sum, busiestFrames = window;
        }
        char line[768];
        std::snprintf(line, sizeof line,
                      "{\"phase\": \"%s\", \"seconds\": %.3f, \"ticks\": %lld, \"presented\": %zu, "
                      "\"game_cpu_ms\": %.3f, \"main_thread_cpu_ms\": %.3f, \"x_cpu_ms\": %.3f, "
                      "\"frame_p50_ms\": %.3f, "
                      "\"frame_p99_ms\": %.3f, \"busiest_half_second_ms\": %.3f, "
                      "\"busiest_half_second_p99_ms\": %.3f, "
                      "\"peak_rss_kib\": %ld, \"threads\": %s}",
                      p.name.c_str(), p.wall, static_cast<long long>(p.ticks), p.frames.size(),
                      p.gameCpu * 1e3, p.mainCpu * 1e3, p.xCpu * 1e3,
                      Percentile(p.frames, 0.5) * 1e3, Percentile(p.frames, 0.99) * 1e3,
                      busiest * 1e3, Percentile(busiestFrames, 0.99) * 1e3, StatusKib("VmHWM"),
                      Json(Threads()).c_str());
        std::cout << line << std::endl;
    }

    GameplayController* Controller() const { return _session ? _session->controller() : nullptr; }

    bool Holds(const std::string& what) const {
        if (!_session) return true;
        if (what == "started") return _session->Started() || _session->Finished();
        if (what == "ready") return _session->ReadyForShot();
        if (what == "ended") return _session->Ended();
        if (what == "finished") return _session->Finished();
        if (what == "rest")
            return _session->Finished() ||
                   (!_session->Ended() && _session->AtRest() && _session->ReadyForShot());
        return true;
    }

    // The window pixel (origin top left) of a game-view point, for a 480 x 800 window.
    static SDL_Point ToWindow(engine::Vector2 view) {
        return {static_cast<int>(view.x), static_cast<int>(800.f - view.y)};
    }

    SDL_Point AimAt(float degrees) const {
        return _session ? ToWindow(_session->AimPoint(degrees)) : SDL_Point{240, 500};
    }

    // Runs `c` at this tick; true when it is done, false to be called again next tick.
    bool Run(const Command& c) {
        const std::string& op = c.at(0);
        const int step = _progress++;
        if (op == "phase") {
            OpenPhase(c.at(1));
            return true;
        }
        if (op == "wait") return step + 1 >= c.Int(1);
        if (op == "until") return Holds(c.at(1)) || step + 1 >= c.Int(2);
        if (op == "press" || op == "move" || op == "release") {
            if (c.words.size() >= 3) _pointer = {c.Int(1), c.Int(2)};
            PushMouse(op == "press"  ? SDL_MOUSEBUTTONDOWN
                      : op == "move" ? SDL_MOUSEMOTION
                                     : SDL_MOUSEBUTTONUP,
                      _pointer.x, _pointer.y);
            return true;
        }
        if (op == "drag") {
            const int ticks = std::max(1, c.Int(5));
            const float t = static_cast<float>(std::min(step, ticks)) / static_cast<float>(ticks);
            const int x = static_cast<int>(static_cast<float>(c.Int(1)) +
                                           t * static_cast<float>(c.Int(3) - c.Int(1)));
            const int y = static_cast<int>(static_cast<float>(c.Int(2)) +
                                           t * static_cast<float>(c.Int(4) - c.Int(2)));
            _pointer = {x, y};
            PushMouse(step == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, x, y);
            if (step < ticks) return false;
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
            return true;
        }
        if (op == "aim") {
            const int ticks = std::max(1, c.Int(3));
            const float t = static_cast<float>(step) / static_cast<float>(ticks);
            const SDL_Point p = AimAt(c.Float(1) + t * (c.Float(2) - c.Float(1)));
            _pointer = p;
            PushMouse(step == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEMOTION, p.x, p.y);
            return step >= ticks;
        }
        if (op == "shoot") {
            const SDL_Point p = AimAt(c.Float(1));
            PushMouse(step == 0 ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, p.x, p.y);
            return step >= 1;
        }
        if (op == "back") {
            PushBackKey();
            return true;
        }
        if (op == "power") {
            for (size_t i = 1; _session && i < c.words.size(); ++i)
                if (const int kind = PowerKind(c.words[i]); kind >= 0) _session->LoadPower(kind);
            return true;
        }
        if (op == "resize") return Resize(step, c.Int(1));
        if (op == "changes") return Changes(step, c.Int(1));
        if (op == "screenshot") {
            fs::path file = c.at(1);
            if (const char* dir = std::getenv("LR_SCREENSHOT_DIR"); dir && file.is_relative())
                file = fs::path(dir) / file;
            if (!_window.SaveScreenshot(file.string()))
                std::cerr << "lantern-frame-cost: cannot save " << file << "\n";
            return true;
        }
        std::cerr << "lantern-frame-cost: line " << c.line << ": unknown command \"" << op
                  << "\"\n";
        return true;
    }

    // A player dragging the window's edge: sizes that cross the atlas's rebuild threshold and
    // some that do not, two ticks apart so each is drawn.
    bool Resize(int step, int count) {
        static constexpr SDL_Point kSizes[] = {{720, 1200}, {520, 860}, {360, 600}, {600, 760}};
        if (step == 0) _rssBefore = StatusKib("VmRSS");
        const int resize = step / 2;
        if (resize >= count) {
            _window.ResizeWindow(480, 800);
            char line[160];
            std::snprintf(line, sizeof line,
                          "{\"resizes\": %d, \"rss_before_kib\": %ld, \"rss_after_kib\": %ld}",
                          count, _rssBefore, StatusKib("VmRSS"));
            std::cout << line << std::endl;
            return true;
        }
        if (step % 2 == 0) {
            const SDL_Point s = kSizes[resize % 4];
            _window.ResizeWindow(s.x, s.y);
        }
        return false;
    }

    // Counts the items that appear, vanish or look different from one tick to the next, by what
    // they draw (items match by their draw order, as the renderer's partial frames match them).
    bool Changes(int step, int ticks) {
        engine::World* world = engine::World::Current();
        if (!world) return true;
        world->BuildDrawList(_list);
        std::map<uint64_t, const engine::DrawItem*> before;
        for (const auto& item : _previous.items) before[item.order] = &item;
        auto label = [](const engine::DrawItem& item, const engine::DrawList& list) {
            if (item.kind == engine::DrawItem::Kind::Text && item.text >= 0)
                return "text " + list.texts[static_cast<size_t>(item.text)];
            return engine::Sprites::Name(item.sprite);
        };
        if (step > 0)
            for (const auto& item : _list.items) {
                auto it = before.find(item.order);
                engine::DrawItem same = item;
                if (it != before.end()) same.text = it->second->text;
                if (it == before.end() || !(*it->second == same)) ++_changed[label(item, _list)];
            }
        std::swap(_previous, _list);
        if (step < ticks) return false;
        std::cout << "{\"changes_over_ticks\": " << ticks << ", \"items\": " << Json(_changed)
                  << "}" << std::endl;
        _changed.clear();
        return true;
    }

    engine::DrawList _list, _previous;
    std::map<std::string, int> _changed;
    MeteredPlatform& _meter;
    platform::SdlPlatform& _window;
    int _xPid;
    PlaySession* _session;
    std::unique_ptr<Phase> _phase;
    size_t _next = 0;
    int _progress = 0;
    long _rssBefore = 0;
    SDL_Point _pointer{240, 400};
};

void RunBlock(const Block& block, MeteredPlatform& meter, platform::SdlPlatform& window, int xPid) {
    std::unique_ptr<PlaySession> session;
    std::unique_ptr<engine::World> world;
    engine::World* running = nullptr;
    if (block.start.at(0) == "level") {
        session = std::make_unique<PlaySession>(
            1, static_cast<uint64_t>(std::max(0, block.start.Int(2))), Board(block.start.at(1)));
        running = &session->world();
    } else {
        world = std::make_unique<engine::World>();
        RegisterGameScenes(*world);
        world->LoadScene(block.start.at(1));
        running = world.get();
    }
    ScriptRunner runner(meter, window, xPid, session.get());
    engine::RunOptions options;
    options.afterTick = [&](engine::World&) { return runner.Step(block.commands); };
    engine::RunGame(*running, meter, options);
    runner.ClosePhase();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: lantern-frame-cost SCRIPT [--xserver-pid PID]\n";
        return 2;
    }
    int xPid = 0;
    for (int i = 2; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--xserver-pid") xPid = std::atoi(argv[i + 1]);
    const auto blocks = ReadScript(argv[1]);
    if (!blocks) return 2;

    engine::Log::SetQuiet(true);
    const fs::path data =
        fs::temp_directory_path() / ("lantern-frame-cost-" + std::to_string(::getpid()));
    fs::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data.string());
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    platform::SdlOptions options;
    options.renderer = platform::RendererChoice::Software;
    options.rasterCache = platform::DefaultRasterCache();  // as the game starts
    auto window = platform::SdlPlatform::Create(options);
    if (!window) {
        std::cerr << "lantern-frame-cost: no window (run it under Xvfb)\n";
        return 1;
    }
    MeteredPlatform meter(*window);
    for (const Block& block : *blocks) RunBlock(block, meter, *window, xPid);

    // The script that starts the tool gives the time it started it, so launch covers loading too.
    double launchMs = -1;
    if (const char* started = std::getenv("LR_LAUNCH_NS"); started && meter.firstPresent)
        launchMs = (*meter.firstPresent - std::strtod(started, nullptr) * 1e-9) * 1e3;
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"launch_to_first_frame_ms\": %.1f, \"peak_rss_kib\": %ld, "
                  "\"raster_ms\": %.1f, \"atlas_pages\": %d}",
                  launchMs, StatusKib("VmHWM"), window->startupStats().rasterMs,
                  window->startupStats().atlasPages);
    std::cout << line << std::endl;
    window.reset();
    fs::remove_all(data);
    return 0;
}
