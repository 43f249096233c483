// Plays a scripted stretch of level 1 in real time with sound through SDL (run it with
// SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE to record the mix), turning sound effects and then
// music off and on again on the way. Prints each cue with its tick and the loudest sample of the
// recording in its first 150 ms, the loudest sample of the whole recording, whether any window
// with sound off held an effect, and the CPU the audio thread used.
//
// Usage: lantern-sound-session RECORDING [TICKS]
#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "audio/AudioClipManager.h"
#include "audio/GameAudioSetting.h"
#include "data/GlobalData.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Render.h"
#include "engine/World.h"
#include "persistence/PlayerPrefs.h"
#include "platform/sdl/SdlAudio.h"
#include "scenes/SceneRegistry.h"

namespace {

struct Heard {
    int64_t tick;
    std::string clip;
    double at;  // seconds into the recording
};

// CPU seconds of this process's threads whose name starts with `prefix`.
double ThreadCpu(const std::string& prefix) {
    double total = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind(prefix, 0) != 0) continue;
        std::ifstream stat(task.path() / "stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        std::istringstream fields(text.substr(text.rfind(')') + 2));
        std::string skip;
        for (int i = 0; i < 11; ++i) fields >> skip;
        double utime = 0, stime = 0;
        fields >> utime >> stime;
        total += (utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
    }
    return total;
}

// The input of the session: a shot every two seconds across the board.
engine::InputFrame Script(int64_t tick) {
    engine::InputFrame f;
    if (tick < 300 || tick % 120 > 1) return f;
    const float xs[] = {150, 330, 200, 280, 120, 360, 240};
    const engine::Vector2 at{xs[(tick / 120) % 7], 620};
    f.events.push_back(
        {tick % 120 == 0 ? engine::InputEventType::PointerDown : engine::InputEventType::PointerUp,
         at, 0});
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: lantern-sound-session RECORDING [TICKS]\n";
        return 2;
    }
    const std::string recording = argv[1];
    const int64_t ticks = argc > 2 ? std::atoll(argv[2]) : 3600;
    const auto data = std::filesystem::temp_directory_path() / "lantern-sound-session";
    std::filesystem::remove_all(data);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    engine::Application::SetPersistentDataPath(data.string());
    engine::Sprites::LoadFolder(LR_SOURCE_DIR "/assets/art");
    engine::Random::InitState(1);
    engine::Log::SetQuiet(true);

    std::vector<Heard> heard;
    // Sound effects off for ticks [2700, 3100), music off for [2900, 3300): music alone, then
    // silence, then effects alone.
    const int64_t sfxOff = 2700, sfxOn = 3100, musicOff = 2900, musicOn = 3300;
    double offFrom = 0, offTo = 0, musicOffFrom = 0, musicOffTo = 0;  // in the recording
    {
        platform::SdlAudio audio;
        if (!audio.Open()) return 1;
        engine::World world;
        RegisterGameScenes(world);
        GlobalData::LoadLevelData();
        GlobalData::SetCurrentLevel(1);
        world.LoadScene("GameScene");
        const auto start = std::chrono::steady_clock::now();
        const double cpuBefore = ThreadCpu("SDLAudio");
        for (int64_t t = 1; t <= ticks; ++t) {
            const double now = audio.mixStats().playedSeconds;
            if (t == sfxOff) GameAudioSetting::SetSFXEnable(false), offFrom = now;
            if (t == sfxOn) GameAudioSetting::SetSFXEnable(true), offTo = now;
            if (t == musicOff) GameAudioSetting::SetMusicEnable(false), musicOffFrom = now;
            if (t == musicOn) GameAudioSetting::SetMusicEnable(true), musicOffTo = now;
            world.Tick(Script(t));
            auto commands = engine::AudioMixer::Take();
            for (const auto& c : commands)
                if (c.kind == engine::AudioCommand::Kind::Play)
                    heard.push_back({t, engine::AudioClips::Get(c.clip)->name, now});
            audio.Submit(commands);
            std::this_thread::sleep_until(start + std::chrono::microseconds(t * 1000000 / 60));
        }
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = ThreadCpu("SDLAudio") - cpuBefore;
        const auto stats = audio.mixStats();
        std::printf(
            "audio thread: %.3f s CPU over %.1f s (%.2f%% of one core); "
            "sum peak before the limiter %.3f, frames limited %lld\n",
            cpu, wall, 100 * cpu / wall, static_cast<double>(stats.inputPeak),
            static_cast<long long>(stats.limitedFrames));
    }
    Utilities::PlayerPrefs::Unload();
    std::filesystem::remove_all(data);

    const auto raw = engine::ReadWholeFile(recording);
    if (!raw) {
        std::cerr << "lantern-sound-session: no recording at " << recording
                  << " (expected SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" << recording << ")\n";
        return 1;
    }
    // 16-bit stereo at the device's rate, as it mixes.
    std::vector<float> mix(raw->size() / sizeof(int16_t));
    for (size_t i = 0; i < mix.size(); ++i) {
        int16_t s;
        std::memcpy(&s, raw->data() + i * sizeof s, sizeof s);
        mix[i] = s / 32768.f;
    }
    auto peakIn = [&mix](double from, double to) {
        float peak = 0;
        const auto a = static_cast<size_t>(std::max(0.0, from) * platform::SdlAudio::kRate) * 2;
        const auto b =
            std::min(mix.size(), static_cast<size_t>(to * platform::SdlAudio::kRate) * 2);
        for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(mix[i]));
        return peak;
    };
    std::printf("| cue clip | tick | at (s) | peak of the mix in 150 ms |\n|---|---|---|---|\n");
    for (const auto& h : heard)
        std::printf("| %s | %lld | %.2f | %.3f |\n", h.clip.c_str(), static_cast<long long>(h.tick),
                    h.at, static_cast<double>(peakIn(h.at, h.at + 0.15)));
    int clipped = 0;
    for (float s : mix) clipped += std::abs(s) >= 32767.f / 32768;
    int effectsWhileOff = 0;
    for (const auto& h : heard)
        if (h.tick >= sfxOff && h.tick < sfxOn && h.clip.find("music") == std::string::npos)
            ++effectsWhileOff;
    std::printf(
        "recording %.1f s, peak %.3f, samples at full scale %d; effects started with sound "
        "off %d; peak with music alone %.3f, with both off %.5f, with effects alone "
        "%.3f\n",
        static_cast<double>(mix.size()) / 2 / platform::SdlAudio::kRate,
        static_cast<double>(peakIn(0, 1e9)), clipped, effectsWhileOff,
        static_cast<double>(peakIn(offFrom + 0.3, musicOffFrom)),
        static_cast<double>(peakIn(musicOffFrom + 0.05, offTo)),
        static_cast<double>(peakIn(offTo, musicOffTo)));
    return clipped == 0 && effectsWhileOff == 0 ? 0 : 1;
}
