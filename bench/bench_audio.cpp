// One buffer of the sound device's mix, as its thread runs it: silence, the music alone (decoded
// from its Ogg Vorbis file as it plays) and the music under a chain of pops. A buffer lasts
// 23.2 ms (512 frames at 22.05 kHz), so 23 us a buffer is 0.1 % of a core; the thread in the game
// spends more than this, with its caches cold after each sleep. A second of the music alone,
// decoded as it plays or read from its kept entry (what a machine that has played it once
// does): the time is the share of a core the music's mixing takes, in thousandths (1 ms = 0.1 %).
// And the decoding of an effect the first time it plays.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlAudioDecode.h"
#include "platform/sdl/SdlAudioMixer.h"

namespace {

constexpr int kFrames = platform::SdlAudio::kBufferFrames;
constexpr int kRate = platform::SdlAudio::kRate;

std::string Sound(const std::string& name) {
    return LR_SOURCE_DIR "/assets/sounds/" + name;
}

// Mixes one device buffer an iteration, after `before` when given.
void MixBuffers(benchmark::State& state, platform::VoiceMixer& mixer,
                const std::function<void()>& before = {}) {
    std::vector<int16_t> out(2 * kFrames);
    for (auto _ : state) {
        if (before) before();
        mixer.Mix(out.data(), kFrames, 2);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_MixSilence(benchmark::State& state) {
    platform::VoiceMixer mixer(kRate);
    MixBuffers(state, mixer);
}
BENCHMARK(BM_MixSilence);

// The game's music alone (`pop` null) or under eight pops started together and again each time
// the last has ended.
void MixMusic(benchmark::State& state, const std::string& pop) {
    platform::VoiceMixer mixer(kRate);
    std::string problem;
    mixer.PlayMusic(1, platform::OpenStream(Sound("game_music.ogg"), 0, problem), 0.55f);
    const auto clip = pop.empty() ? nullptr : platform::DecodeClip(Sound(pop), 0, problem);
    if (mixer.Idle() || (!pop.empty() && !clip)) return state.SkipWithError(problem.c_str());
    MixBuffers(state, mixer, [&] {
        if (clip && !mixer.Playing(10))
            for (int v = 10; v < 18; ++v) mixer.Play(v, v, clip.get(), 1, false);
    });
}

void BM_MixMusic(benchmark::State& state) {
    MixMusic(state, "");
}
BENCHMARK(BM_MixMusic);

void BM_MixMusicAndPops(benchmark::State& state) {
    MixMusic(state, "pop.ogg");
}
BENCHMARK(BM_MixMusicAndPops);

// A second of the game's music (43 device buffers) an iteration, from the decoder or the entry.
void BM_MusicSecond(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    char folder[] = "/tmp/lr-bench-music-XXXXXX";
    if (!::mkdtemp(folder)) return state.SkipWithError("no temporary folder");
    std::string problem;
    {
        platform::MusicCache cache(kept ? folder : "");
        cache.Open(Sound("game_music.ogg"), 0, problem);
        cache.Finish();  // the entry, written as the first play writes it
        platform::VoiceMixer mixer(kRate);
        mixer.PlayMusic(1, cache.Open(Sound("game_music.ogg"), 0, problem), 0.55f);
        if (mixer.Idle()) return state.SkipWithError(problem.c_str());
        std::vector<int16_t> out(2 * kFrames);
        for (auto _ : state) {
            for (int frames = 0; frames < kRate; frames += kFrames)
                mixer.Mix(out.data(), kFrames, 2);
            benchmark::DoNotOptimize(out.data());
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_MusicSecond)->ArgName("kept")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// An effect decoded on its first play, on the main thread: the longest cue (2.7 s).
void BM_DecodeLongestEffect(benchmark::State& state) {
    std::string problem;
    for (auto _ : state) {
        auto clip = platform::DecodeClip(Sound("ready_go.ogg"), 0, problem);
        if (!clip) return state.SkipWithError(problem.c_str());
        benchmark::DoNotOptimize(clip->samples.data());
    }
}
BENCHMARK(BM_DecodeLongestEffect)->Unit(benchmark::kMillisecond);

}  // namespace
