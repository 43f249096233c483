// The sound device's mixer on small generated buffers (sums, volumes, the limiter, the fade of a
// crowded clip, the loop points of clips and music), and sound files that must not load: each
// refused with one line naming it while the rest plays on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <thread>

#include "engine/Audio.h"
#include "engine/Log.h"
#include "platform/sdl/SdlAudio.h"
#include "platform/sdl/SdlAudioDecode.h"
#include "platform/sdl/SdlAudioMixer.h"
#include "tests/data/TempFolder.h"
#include "tests/platform/ScopedEnv.h"

using platform::PcmClip;
using platform::VoiceMixer;

namespace {

// A low rate keeps the buffers short: a clip at the mixer's rate moves one sample a frame.
constexpr int kRate = 1000;

PcmClip Constant(int16_t value, size_t length, int rate = kRate) {
    return {std::vector<int16_t>(length, value), rate};
}

PcmClip Ramp(size_t length, int rate = kRate) {
    PcmClip c{std::vector<int16_t>(length), rate};
    for (size_t i = 0; i < length; ++i) c.samples[i] = static_cast<int16_t>(100 * (i + 1));
    return c;
}

// The left channel of `frames` mixed frames; the right must match it.
std::vector<int> Mix(VoiceMixer& mixer, int frames) {
    std::vector<int16_t> stereo(2 * static_cast<size_t>(frames), 12345);
    mixer.Mix(stereo.data(), frames, 2);
    std::vector<int> left(static_cast<size_t>(frames));
    for (size_t i = 0; i < left.size(); ++i) {
        left[i] = stereo[2 * i];
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "frame " << i;
    }
    return left;
}

// The music as a stream over fixed samples, read in pieces smaller than the mixer's buffer.
class FixedStream : public platform::PcmStream {
  public:
    FixedStream(std::vector<int16_t> samples, int rate, bool canRewind = true)
        : _samples(std::move(samples)), _rate(rate), _rewinds(canRewind) {}
    int rate() const override { return _rate; }
    int Read(int16_t* out, int count) override {
        const int n = std::min({count, 7, static_cast<int>(_samples.size() - _at)});
        std::copy_n(_samples.begin() + static_cast<long>(_at), n, out);
        _at += static_cast<size_t>(n);
        return n;
    }
    bool Rewind() override {
        _at = 0;
        ++rewinds;
        return _rewinds;
    }
    int rewinds = 0;

  private:
    std::vector<int16_t> _samples;
    size_t _at = 0;
    int _rate;
    bool _rewinds;
};

}  // namespace

TEST(SdlAudioMixerTest, VoicesSumAtTheirVolumesAndLoudSumsAreHeldUnderFullScale) {
    struct Case {
        float volumeA, volumeB, master;
        int expected;  // 1000 and 2000 at these volumes
    } cases[] = {{1, 1, 1, 3000},
                 {0.5f, 1, 1, 2500},
                 {1, 1, 0.5f, 1500},
                 {0.5f, 0.5f, 0.5f, 750},
                 {0, 0, 1, 0}};
    const PcmClip a = Constant(1000, 50), b = Constant(2000, 50);
    for (const Case& c : cases) {
        VoiceMixer mixer(kRate);
        mixer.SetMasterVolume(c.master);
        ASSERT_TRUE(mixer.Play(1, 0, &a, c.volumeA, false));
        ASSERT_TRUE(mixer.Play(2, 1, &b, c.volumeB, false));
        const auto out = Mix(mixer, 10);
        EXPECT_EQ(out, std::vector<int>(10, c.expected)) << c.volumeA << " " << c.master;
    }

    // Two voices near full scale: the sum is turned down to the limiter's threshold at once,
    // never wraps round, and the gain recovers once the loud part has ended.
    VoiceMixer mixer(kRate);
    const PcmClip loud = Constant(30000, 100), quiet = Constant(-20000, 100);
    mixer.Play(1, 0, &loud, 1, false);
    mixer.Play(2, 0, &loud, 1, false);
    const auto out = Mix(mixer, 100);
    const int threshold = static_cast<int>(mixer.limiter().threshold() * 32768);
    for (int v : out) {
        EXPECT_GT(v, 0);
        EXPECT_LE(v, threshold);
    }
    EXPECT_GE(out.front(), threshold - 1);
    EXPECT_GT(mixer.limiter().inputPeak(), 1.8f);
    EXPECT_EQ(mixer.limiter().limitedFrames(), 100) << "every frame of the loud part";
    EXPECT_LT(mixer.limiter().gain(), 0.6f);
    mixer.Play(3, 1, &quiet, 1, false);
    Mix(mixer, 100);
    Mix(mixer, 1000);  // a second of silence
    EXPECT_FLOAT_EQ(mixer.limiter().gain(), 1.f);
    EXPECT_EQ(Mix(mixer, 3), std::vector<int>(3, 0));
}

TEST(SdlAudioMixerTest, ClipsEndOrLoopAtTheirLastSampleAndResampleBetweenSamples) {
    const PcmClip ramp = Ramp(5);  // 100 .. 500
    VoiceMixer mixer(kRate);
    mixer.Play(1, 0, &ramp, 1, false);
    EXPECT_EQ(Mix(mixer, 7), (std::vector<int>{100, 200, 300, 400, 500, 0, 0}));
    EXPECT_FALSE(mixer.Playing(1));
    EXPECT_TRUE(mixer.Idle());

    mixer.Play(2, 0, &ramp, 1, true);
    EXPECT_EQ(Mix(mixer, 12),
              (std::vector<int>{100, 200, 300, 400, 500, 100, 200, 300, 400, 500, 100, 200}));
    EXPECT_TRUE(mixer.Playing(2));

    // At half the mixer's rate every other frame lies halfway between two samples, and the
    // last leads into the first again.
    const PcmClip slow = Ramp(3, kRate / 2);
    mixer.Play(2, 0, &slow, 1, true);
    EXPECT_EQ(Mix(mixer, 8), (std::vector<int>{100, 150, 200, 250, 300, 200, 100, 150}));
    // Played once, the last sample leads into silence.
    mixer.Play(2, 0, &slow, 1, false);
    EXPECT_EQ(Mix(mixer, 8), (std::vector<int>{100, 150, 200, 250, 300, 150, 0, 0}));
}

TEST(SdlAudioMixerTest, PausedAndStoppedVoicesGoSilentAndOnlyTheirOwn) {
    const PcmClip ramp = Ramp(10), hum = Constant(7, 100);
    VoiceMixer mixer(kRate);
    mixer.Play(1, 0, &ramp, 1, false);
    mixer.Play(2, 1, &hum, 1, true);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<int>{107, 207, 307}));
    mixer.Pause(1, true);
    EXPECT_FALSE(mixer.Playing(1));
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{7, 7}));
    mixer.Pause(1, false);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{407, 507})) << "goes on where it was held";
    mixer.Stop(2);
    mixer.Stop(99);  // no such voice
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{600, 700}));
    // A voice plays one sound at a time: playing again starts afresh.
    mixer.Play(1, 0, &ramp, 1, false);
    EXPECT_EQ(Mix(mixer, 1), (std::vector<int>{100}));
}

TEST(SdlAudioMixerTest, TheOldestOfACrowdedClipFadesOutAndEveryVoiceBusyDropsTheSound) {
    const PcmClip hum = Constant(1000, 100);
    VoiceMixer mixer(kRate);
    for (int v = 1; v <= VoiceMixer::kVoicesPerClip; ++v)
        ASSERT_TRUE(mixer.Play(v, 0, &hum, 1, true));
    ASSERT_TRUE(mixer.Play(7, 0, &hum, 1, true));
    // 15 ms at 1 kHz: the first voice falls from 1000 to nothing over 15 frames, then ends.
    const int fadeFrames = static_cast<int>(VoiceMixer::kCapFadeSeconds * kRate);
    const auto out = Mix(mixer, fadeFrames + 5);
    EXPECT_EQ(out.front(), 7000);
    for (int i = 1; i <= fadeFrames; ++i)
        EXPECT_LT(out[static_cast<size_t>(i)], out[static_cast<size_t>(i - 1)]);
    EXPECT_EQ(out.back(), 6000);
    EXPECT_FALSE(mixer.Playing(1));
    for (int v = 2; v <= 7; ++v) EXPECT_TRUE(mixer.Playing(v)) << v;

    // Other clips fill the rest; one more sound than voices is dropped.
    for (int v = 8; v < 8 + VoiceMixer::kVoices - 6; ++v)
        ASSERT_TRUE(mixer.Play(v, v, &hum, 1, true));
    EXPECT_FALSE(mixer.Play(100, 100, &hum, 1, false));
    EXPECT_FALSE(mixer.Playing(100));
    const PcmClip empty;
    EXPECT_FALSE(mixer.Play(101, 101, &empty, 1, false));
}

TEST(SdlAudioMixerTest, TheMusicLoopsFromItsLastSampleIntoItsFirstAcrossReads) {
    std::vector<int16_t> song(20);
    for (size_t i = 0; i < song.size(); ++i) song[i] = static_cast<int16_t>(10 * (i + 1));
    VoiceMixer mixer(kRate);
    auto stream = std::make_unique<FixedStream>(song, kRate);
    FixedStream* music = stream.get();
    mixer.PlayMusic(5, std::move(stream), 1);
    std::vector<int> heard;
    for (int frames : {3, 11, 26, 9, 13}) {  // 62 frames: three times round and a bit
        const auto out = Mix(mixer, frames);
        heard.insert(heard.end(), out.begin(), out.end());
    }
    for (size_t i = 0; i < heard.size(); ++i) ASSERT_EQ(heard[i], song[i % song.size()]) << i;
    EXPECT_EQ(music->rewinds, 3);

    // At half the rate the last sample runs into the first halfway, as between any two.
    mixer.PlayMusic(
        5, std::make_unique<FixedStream>(std::vector<int16_t>{100, 200, 300}, kRate / 2), 1);
    EXPECT_EQ(Mix(mixer, 8), (std::vector<int>{100, 150, 200, 250, 300, 200, 100, 150}));
    mixer.Pause(5, true);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{0, 0}));
    mixer.Pause(5, false);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{200, 250}));

    // A stream that cannot go back, or has nothing, ends instead of spinning.
    mixer.PlayMusic(5, std::make_unique<FixedStream>(std::vector<int16_t>{100, 200}, kRate, false),
                    1);
    EXPECT_EQ(Mix(mixer, 4), (std::vector<int>{100, 200, 0, 0}));
    EXPECT_FALSE(mixer.Playing(5));
    mixer.PlayMusic(6, std::make_unique<FixedStream>(std::vector<int16_t>{}, kRate), 1);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<int>{0, 0}));
    EXPECT_TRUE(mixer.Idle());
}

// ---- Sound files that do not load -----------------------------------------------------------

namespace {

std::string ShippedSound(const std::string& name) {
    return LR_SOURCE_DIR "/assets/sounds/" + name;
}

// A 16-bit mono WAV of `samples` at `rate`.
std::string Wav(const std::vector<int16_t>& samples, int rate) {
    auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(samples.size() * 2);
    return "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16) + u16(1) + u16(1) +
           u32(static_cast<uint32_t>(rate)) + u32(static_cast<uint32_t>(rate) * 2) + u16(2) +
           u16(16) + "data" + u32(bytes) +
           std::string(reinterpret_cast<const char*>(samples.data()), bytes);
}

}  // namespace

TEST(SdlAudioMixerTest, OggAndWavFilesDecodeWhole) {
    std::string problem;
    auto go = platform::DecodeClip(ShippedSound("ready_go.ogg"), 2.733f, problem);
    ASSERT_TRUE(go) << problem;
    EXPECT_EQ(go->rate, 22050);
    EXPECT_NEAR(static_cast<double>(go->samples.size()) / go->rate, 2.733, 0.001);
    EXPECT_GT(*std::max_element(go->samples.begin(), go->samples.end()), 5000);

    TempFolder folder;
    const std::vector<int16_t> samples = {0, 1000, -1000, 32767, -32768};
    auto wav = platform::DecodeClip(folder.Write("t.wav", Wav(samples, 8000)), 0, problem);
    ASSERT_TRUE(wav) << problem;
    EXPECT_EQ(wav->samples, samples);
    EXPECT_EQ(wav->rate, 8000);

    auto music = platform::OpenStream(ShippedSound("menu_music.ogg"), 80, problem);
    ASSERT_TRUE(music) << problem;
    std::vector<int16_t> first(100);
    EXPECT_EQ(music->Read(first.data(), 100), 100);
}

TEST(SdlAudioMixerTest, BadSoundFilesAreRefusedWithWhatIsWrong) {
    TempFolder folder;
    const std::string ogg = ReadFile(ShippedSound("ready_go.ogg"));
    const std::string fifo = folder / "fifo.ogg";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.ogg");
    const struct {
        std::string path, problem;
    } cases[] = {
        {folder.Write("cut.ogg", ogg.substr(0, ogg.size() * 8 / 10)), "of its 2.73 s"},
        {folder.Write("half.ogg", ogg.substr(0, ogg.size() / 2)), "holds none of its 2.73 s"},
        {folder.Write("headless.ogg", ogg.substr(0, 3000)), "does not open as Ogg Vorbis"},
        {folder.Write("noise.ogg", "OggS" + std::string(5000, '\x5a')), "does not open as Ogg"},
        {folder.Write("text.ogg", "not a sound at all"), "neither Ogg Vorbis nor WAV"},
        {folder.Write("empty.ogg", ""), "neither Ogg Vorbis nor WAV"},
        {folder.Write("cut.wav", Wav({1, 2, 3, 4}, 8000).substr(0, 30)), "does not read as WAV"},
        {folder / "folder.ogg", "is a folder"},
        {fifo, "is a FIFO"},
        {"/dev/zero", "is a device"},
        {folder / "missing.ogg", "does not exist"},
    };
    for (const auto& c : cases) {
        std::string problem;
        EXPECT_FALSE(platform::DecodeClip(c.path, 2.733f, problem)) << c.path;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.path << ": " << problem;
        problem.clear();
        EXPECT_FALSE(platform::OpenStream(c.path, 2.733f, problem)) << c.path;
        EXPECT_FALSE(problem.empty()) << c.path;
    }
}

TEST(SdlAudioMixerTest, TheDeviceReportsABadFileOnceAndPlaysTheRest) {
    ScopedEnv driver("SDL_AUDIODRIVER");
    driver.Set("dummy");
    TempFolder folder;
    const std::string ogg = ReadFile(ShippedSound("ready_go.ogg"));
    engine::AudioClipData cut, song, good;
    cut.name = "test_cut";
    cut.path = folder.Write("cut.ogg", ogg.substr(0, ogg.size() * 8 / 10));
    cut.seconds = 2.733f;
    song.name = "test_song";
    song.path = "/dev/zero";
    song.seconds = 80;
    good.name = "test_good";
    good.path = ShippedSound("ready_go.ogg");
    good.seconds = 2.733f;
    const int cutId = engine::AudioClips::Register(cut),
              songId = engine::AudioClips::Register(song),
              goodId = engine::AudioClips::Register(good);

    platform::SdlAudio audio;
    ASSERT_TRUE(audio.Open());
    engine::LogCapture log;
    using K = engine::AudioCommand::Kind;
    for (int round = 0; round < 2; ++round)
        audio.Submit({{K::Play, 1, cutId, 1, false},
                      {K::Play, 2, songId, 1, true},
                      {K::Play, 3, goodId, 1, false}});
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), 2u);
    EXPECT_TRUE(log.Contains("Sound file " + cut.path + " does not load (ends after"));
    EXPECT_TRUE(log.Contains("Music file /dev/zero does not load ("));
    EXPECT_FALSE(audio.VoicePlaying(1));
    EXPECT_FALSE(audio.VoicePlaying(2));
    EXPECT_TRUE(audio.VoicePlaying(3));
    std::string problem;
    EXPECT_EQ(audio.decodedBytes(),
              platform::DecodeClip(good.path, 0, problem)->samples.size() * sizeof(int16_t))
        << "the good sound alone is decoded, once";
}

TEST(SdlAudioMixerTest, TheDeviceSleepsThroughSilenceAndWakesForTheNextSound) {
    ScopedEnv driver("SDL_AUDIODRIVER");
    driver.Set("dummy");
    engine::AudioClipData blip{"test_blip", 22050, std::vector<float>(2205, 0.25f)};
    const int clip = engine::AudioClips::Register(blip);
    using K = engine::AudioCommand::Kind;
    using namespace std::chrono_literals;
    // Until the device's thread has mixed nothing for a tenth of a second (at most 5 s).
    const auto rested = [](platform::SdlAudio& audio) {
        for (int i = 0; i < 50; ++i) {
            const double before = audio.mixStats().playedSeconds;
            std::this_thread::sleep_for(100ms);
            if (audio.mixStats().playedSeconds == before) return true;
        }
        return false;
    };
    for (const bool closeWhileResting : {false, true}) {
        platform::SdlAudio audio;
        ASSERT_TRUE(audio.Open());
        ASSERT_TRUE(rested(audio)) << "silence from the start";
        EXPECT_GE(audio.mixStats().playedSeconds, platform::SdlAudio::kRestSeconds);
        if (closeWhileResting) continue;  // the close must not wait for a command
        const double before = audio.mixStats().playedSeconds;
        audio.Submit({{K::Play, 1, clip, 1, false}});
        EXPECT_TRUE(audio.VoicePlaying(1));
        for (int i = 0; i < 50 && audio.VoicePlaying(1); ++i) std::this_thread::sleep_for(100ms);
        EXPECT_FALSE(audio.VoicePlaying(1)) << "the sound played to its end";
        EXPECT_GT(audio.mixStats().outputPeak, 0.2f);
        ASSERT_TRUE(rested(audio)) << "and the thread sleeps again after it";
        EXPECT_GE(audio.mixStats().playedSeconds, before + platform::SdlAudio::kRestSeconds);
    }
}

// ---- The music's decoded samples kept between runs -----------------------------------------

namespace {

// Two loops of a stream read in uneven pieces, as the mixer reads it.
std::vector<int16_t> TwoLoops(platform::PcmStream& stream) {
    std::vector<int16_t> out, piece(7001);
    for (int loop = 0; loop < 2; ++loop) {
        for (int n; (n = stream.Read(piece.data(), static_cast<int>(piece.size()))) > 0;)
            out.insert(out.end(), piece.begin(), piece.begin() + n);
        EXPECT_TRUE(stream.Rewind());
    }
    return out;
}

}  // namespace

TEST(SdlAudioMixerTest, KeptMusicPlaysTheFilesOwnSamplesWholeDamagedOrNot) {
    TempFolder folder;
    const std::string path = ShippedSound("ready_go.ogg");  // four chunks, the last a part
    std::string problem;
    const auto decoded = platform::DecodeClip(path, 0, problem);
    ASSERT_TRUE(decoded) << problem;
    std::vector<int16_t> expected = decoded->samples;
    expected.insert(expected.end(), decoded->samples.begin(), decoded->samples.end());

    // The first play decodes, and leaves a whole entry behind it for the next.
    const std::string entry = platform::MusicCache(folder.Path()).EntryPath(path);
    const auto entrySize = [&] {
        std::error_code ec;
        return std::filesystem::is_regular_file(std::filesystem::symlink_status(entry, ec))
                   ? std::filesystem::file_size(entry)
                   : 0;
    };
    uintmax_t whole = 0;
    {
        platform::MusicCache cache(folder.Path());
        auto first = cache.Open(path, 2.733f, problem);
        ASSERT_TRUE(first) << problem;
        EXPECT_EQ(TwoLoops(*first), expected);
        cache.Finish();
        whole = entrySize();
        EXPECT_GT(whole, 2 * decoded->samples.size());
    }

    // Read from the entry: the same samples. An entry damaged in a chunk, cut short, planted as
    // a link or made for another file still plays the file's own samples, and is written again
    // (a damaged one once its damage is found).
    const std::string other = folder.Write("other.pcm", std::string(whole, 'x'));
    const struct {
        const char* name;
        std::function<void()> spoil;
    } cases[] = {
        {"kept", [] {}},
        {"damaged",
         [&] {
             std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(static_cast<std::streamoff>(whole - 3 * 16384));  // a middle chunk
             f.put('\x55').put('\x7f');
         }},
        {"cut", [&] { std::filesystem::resize_file(entry, whole - 2); }},
        {"link",
         [&] {
             std::filesystem::remove(entry);
             std::filesystem::create_symlink(other, entry);
         }},
        {"another file's",
         [&] {
             std::fstream f(entry, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(24);  // the key in the header
             f << std::string(64, 'a');
         }},
        {"a FIFO",  // opened for reading, it would wait for a writer that never comes
         [&] {
             std::filesystem::remove(entry);
             ASSERT_EQ(::mkfifo(entry.c_str(), 0600), 0);
         }},
        {"a folder",  // last: a folder is not replaced, so no entry is written again
         [&] {
             std::filesystem::remove(entry);
             std::filesystem::create_directory(entry);
         }},
    };
    for (const auto& c : cases) {
        c.spoil();
        platform::MusicCache cache(folder.Path());
        auto music = cache.Open(path, 2.733f, problem);
        ASSERT_TRUE(music) << c.name << ": " << problem;
        EXPECT_EQ(TwoLoops(*music), expected) << c.name;
        music.reset();
        cache.Finish();
        if (std::string(c.name) == "damaged") {
            EXPECT_EQ(entrySize(), 0u) << "removed once found damaged";
            EXPECT_TRUE(cache.Open(path, 2.733f, problem));
            cache.Finish();
        }
        if (std::string(c.name) != "a folder") {
            EXPECT_EQ(entrySize(), whole) << c.name << ": whole again after its play";
        }
    }
    EXPECT_EQ(ReadFile(other), std::string(whole, 'x')) << "nothing written through the link";
}
