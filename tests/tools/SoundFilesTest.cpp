// The sound files under assets/sounds against the recipes that make them, and the mix of many
// of them at once through the sound device.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "audio/AudioClipManager.h"
#include "audio/SoundBank.h"
#include "engine/Application.h"
#include "engine/Files.h"
#include "engine/World.h"
#include "platform/sdl/SdlAudio.h"
#include "tests/data/TempFolder.h"
#include "tools/synth/OggFile.h"
#include "tools/synth/Recipes.h"

namespace {

const std::string kSounds = LR_SOURCE_DIR "/assets/sounds";

// An unreadable list comes back empty, so the tests fail on their own checks instead of crashing
// here.
std::vector<SoundEntry> ShippedList() {
    const auto text = engine::ReadWholeFile(kSounds + "/sounds.txt");
    return text ? SoundBank::Parse(*text, "sounds.txt") : std::vector<SoundEntry>{};
}

// Null when no entry has the name. The result points into `list`, so the caller has to keep that
// list alive while using it.
const SoundEntry* Find(const std::vector<SoundEntry>& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

TEST(SoundFilesTest, EveryFileIsUpToDateWithItsRecipe) {
    const auto list = ShippedList();
    // Equal counts, together with the lookup of each recipe below, also catch an entry left behind
    // by a removed recipe.
    ASSERT_EQ(list.size(), synth::Recipes().size());
    for (const auto& recipe : synth::Recipes()) {
        const SoundEntry* entry = Find(list, recipe.name);
        ASSERT_NE(entry, nullptr) << recipe.name << " is not in sounds.txt";
        // The hash is taken over the 16-bit samples rendered now, not over the encoded file, so
        // the encoder's own bytes play no part in it.
        const synth::Buffer samples = recipe.render();
        EXPECT_EQ(entry->hash, synth::PcmHash(synth::ToPcm16(samples)))
            << recipe.name << " changed: run build/dev/tools/lantern-synth assets/sounds";
        std::ifstream file(kSounds + "/" + entry->file, std::ios::binary);
        // Filled with zeros, so a missing or too short file compares unequal to the marker instead
        // of leaving stray bytes in it.
        char magic[4] = {};
        file.read(magic, 4);
        EXPECT_EQ(std::string(magic, 4), "OggS") << entry->file;
        if (recipe.music) {
            // A loop of a minute or two whose end runs into its start like any two neighbours.
            EXPECT_GE(entry->seconds, 60.f) << recipe.name;
            EXPECT_LE(entry->seconds, 120.f) << recipe.name;
            // The largest jump between two neighbouring samples is the limit for the jump from the
            // last sample back to the first. With 0, 0.2, 0.1 the limit is 0.2 and the seam is
            // 0.1, so it passes.
            float step = 0;
            for (size_t i = 1; i < samples.size(); ++i)
                step = std::max(step, std::abs(samples[i] - samples[i - 1]));
            EXPECT_LE(std::abs(samples.front() - samples.back()), step) << recipe.name;
        } else {
            EXPECT_LT(entry->seconds, 4.f) << recipe.name << " is an effect";
        }
        EXPECT_LT(entry->peak, 0.7f) << recipe.name << " leaves room for the others";
    }
}

// The names are collected by hand from the player's fields, so a newly added field or group is
// covered only once it is listed here too.
TEST(SoundFilesTest, EveryClipThePlayerAssignsIsShipped) {
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    const auto list = ShippedList();
    engine::World world;
    auto* player = AudioClipManager::Create(world);
    std::vector<std::string> names = {player->menuMusic, player->gameMusic, player->sfxPop,
                                      player->sfxBomb,   player->sfxCoin,   player->sfxVictory3};
    for (const auto* group :
         {&player->sfxPopChain, &player->sfxMama, &player->sfxLantern, &player->sfxKits,
          &player->sfxEffect, &player->sfxCombo, &player->sfxFirework})
        names.insert(names.end(), group->begin(), group->end());
    for (const auto& name : names) EXPECT_NE(Find(list, name), nullptr) << name;
}

TEST(SoundFilesTest, TheLimiterHoldsTwentyOverlappingPopsUnderFullScale) {
    const auto pop = synth::ReadOgg(kSounds + "/pop.ogg");
    ASSERT_TRUE(pop);
    constexpr int kFrames = synth::kRate / 2;
    // Summed in 32 bits because 20 pops at full scale reach 20 * 32767 = 655340, far beyond a
    // 16-bit sample.
    std::vector<int32_t> sum(kFrames, 0);
    for (int p = 0; p < 20; ++p)
        for (size_t i = 0; i < pop->size(); ++i) {
            const size_t frame = static_cast<size_t>(p) * 40 + i;  // 2 ms apart
            // The tail of a late pop can pass the end of the half second; it is cut off there
            // instead of written outside the buffer.
            if (frame < kFrames) sum[frame] += static_cast<int32_t>((*pop)[i] * 32767);
        }
    std::vector<int16_t> stereo(2 * kFrames);
    platform::PeakLimiter limiter(synth::kRate);
    limiter.Process(sum.data(), stereo.data(), kFrames, 2);
    EXPECT_GT(limiter.inputPeak(), 1.f) << "the pile-up would clip without the limiter";
    // The small factor allows for rounding at the threshold.
    EXPECT_LE(limiter.outputPeak(), limiter.threshold() * 1.0001f);

    // A single quiet sound passes untouched.
    const std::vector<int32_t> quiet = {9830, -16384};
    std::vector<int16_t> out(4);
    platform::PeakLimiter untouched(synth::kRate);
    untouched.Process(quiet.data(), out.data(), 2, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{9830, 9830, -16384, -16384}));
    EXPECT_EQ(untouched.limitedFrames(), 0);
}

// Through SDL's disk driver: the device's own mix of a burst of pops over the music, as it
// would reach the sound card.
TEST(SoundFilesTest, TheDeviceMixOfABurstOfCuesOverMusicDoesNotClip) {
    TempFolder folder;
    const std::string out = folder / "mix.raw";
    const char* oldDriver = std::getenv("SDL_AUDIODRIVER");
    // Copied because setenv may overwrite the text that getenv pointed to.
    const std::string keep = oldDriver ? oldDriver : "";
    // Both variables have to be set before the device opens, since SDL reads them when it starts
    // its driver.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
    engine::Application::SetAssetsPath(LR_SOURCE_DIR "/assets");
    SoundBank::RegisterClips();
    platform::SdlAudio::MixStats stats;
    {
        // The device lives only in this block: leaving it closes the output, so the file is
        // complete when it is read below.
        platform::SdlAudio audio;
        const bool open = audio.Open();
        // The driver setting is put back before the check, so a failed open cannot pass it on to
        // later tests.
        if (oldDriver)
            setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        ASSERT_TRUE(open);
        using K = engine::AudioCommand::Kind;
        std::vector<engine::AudioCommand> burst = {
            {K::Play, 1, engine::AudioClips::Find("game_music"), 1.f, true}};
        // The pops alternate between two clips and take the ids 100 to 119, apart from the music's
        // 1 and the last hit's 200, so no cue shares a voice id with another.
        for (int v = 0; v < 20; ++v)
            burst.push_back(
                {K::Play, 100 + v, engine::AudioClips::Find(v % 2 ? "pop" : "pop_5"), 1.f, false});
        burst.push_back({K::Play, 200, engine::AudioClips::Find("death_hit"), 1.f, false});
        audio.Submit(burst);
        // The device mixes in real time by itself, so the test has to let that time pass.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        stats = audio.mixStats();
    }
    unsetenv("SDL_DISKAUDIOFILE");
    const auto raw = engine::ReadWholeFile(out);
    ASSERT_TRUE(raw);
    ASSERT_GT(raw->size(), 44100u);
    std::vector<int16_t> samples(raw->size() / sizeof(int16_t));
    // Copied rather than cast, because the text's bytes need not be aligned for 16-bit samples.
    // The division above drops an odd last byte.
    std::memcpy(samples.data(), raw->data(), samples.size() * sizeof(int16_t));
    float peak = 0;
    // std::abs works on an int here, so even -32768 is handled: it gives 32768 / 32768 = 1, which
    // fails the check below.
    for (int16_t s : samples) peak = std::max(peak, std::abs(s) / 32768.f);
    // Without a lower bound a silent file would pass the peak check as well.
    EXPECT_GT(peak, 0.2f) << "the burst is heard";
    EXPECT_LT(peak, 1.f) << "and no sample reaches full scale";
    EXPECT_GT(stats.inputPeak, 1.f) << "the sum went over full scale and the limiter caught it";
    EXPECT_LE(stats.outputPeak, 0.9f);
}
