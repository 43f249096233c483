#include "platform/sdl/SdlAudioDecode.h"

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/Files.h"

namespace platform {
namespace {

// A stream whose data has more gaps than this in one read is treated as ended.
constexpr int kHolesPerRead = 64;
// How much shorter than listed a sound may decode (the list rounds to milliseconds).
constexpr float kLengthSlack = 0.01f;

int16_t ToPcm(float x) {
    return static_cast<int16_t>(std::lrint(std::clamp(x, -1.f, 1.f) * 32767.f));
}

std::string Seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

// The samples' length against the list's: a file cut short is refused.
bool LongEnough(int64_t samples, int rate, float expectedSeconds, std::string& problem) {
    const double seconds = static_cast<double>(std::max<int64_t>(samples, 0)) / rate;
    if (expectedSeconds > 0 && seconds < expectedSeconds - kLengthSlack) {
        problem = (samples > 0 ? "ends after " + Seconds(seconds) : std::string("holds none")) +
                  " of its " + Seconds(expectedSeconds) + ": is the file cut short?";
        return false;
    }
    if (samples <= 0) {
        problem = "holds no sound";
        return false;
    }
    return true;
}

// Ogg Vorbis decoded from the file's bytes in memory: the audio thread never waits on a disk.
class VorbisStream : public PcmStream {
  public:
    static std::unique_ptr<VorbisStream> Open(std::string bytes, std::string& problem) {
        std::unique_ptr<VorbisStream> s(new VorbisStream(std::move(bytes)));
        const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
        if (ov_open_callbacks(s.get(), &s->_file, nullptr, 0, callbacks) != 0) {
            problem = "does not open as Ogg Vorbis: its headers are damaged or missing";
            return nullptr;
        }
        s->_open = true;
        const vorbis_info* info = ov_info(&s->_file, -1);
        if (!info || info->rate < 1000 || info->rate > 384000 || info->channels < 1) {
            problem = "has a rate or channel count no sound card plays";
            return nullptr;
        }
        s->_rate = static_cast<int>(info->rate);
        return s;
    }

    ~VorbisStream() override {
        if (_open) ov_clear(&_file);
    }

    int rate() const override { return _rate; }
    int64_t totalSamples() { return ov_pcm_total(&_file, -1); }
    bool damaged() const { return _damaged; }

    int Read(int16_t* out, int count) override {
        int got = 0, holes = 0;
        while (got < count) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(&_file, &pcm, count - got, &section);
            if (n == OV_HOLE && ++holes <= kHolesPerRead) {
                _damaged = true;  // a gap in the data: go on after it
                continue;
            }
            if (n <= 0) {
                _damaged = _damaged || n < 0;
                break;
            }
            const vorbis_info* info = ov_info(&_file, section);
            const int channels = info ? std::max(1, info->channels) : 1;
            for (long i = 0; i < n; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += pcm[c][i];
                out[got++] = ToPcm(sum / static_cast<float>(channels));
            }
        }
        return got;
    }

    bool Rewind() override { return ov_pcm_seek(&_file, 0) == 0; }

  private:
    explicit VorbisStream(std::string bytes) : _bytes(std::move(bytes)) {}

    static size_t ReadBytes(void* to, size_t size, size_t count, void* self) {
        auto* s = static_cast<VorbisStream*>(self);
        if (size == 0) return 0;
        const size_t items = std::min(count, (s->_bytes.size() - s->_at) / size);
        std::memcpy(to, s->_bytes.data() + s->_at, items * size);
        s->_at += items * size;
        return items;
    }
    static int SeekBytes(void* self, ogg_int64_t offset, int whence) {
        auto* s = static_cast<VorbisStream*>(self);
        const auto size = static_cast<ogg_int64_t>(s->_bytes.size());
        const ogg_int64_t base =
            whence == SEEK_SET ? 0 : (whence == SEEK_CUR ? static_cast<ogg_int64_t>(s->_at) : size);
        if (base + offset < 0 || base + offset > size) return -1;
        s->_at = static_cast<size_t>(base + offset);
        return 0;
    }
    static long TellBytes(void* self) {
        return static_cast<long>(static_cast<VorbisStream*>(self)->_at);
    }

    std::string _bytes;
    size_t _at = 0;
    OggVorbis_File _file{};
    bool _open = false, _damaged = false;
    int _rate = 0;
};

bool IsOgg(const std::string& bytes) {
    return bytes.compare(0, 4, "OggS") == 0;
}
bool IsWav(const std::string& bytes) {
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 &&
           bytes.compare(8, 4, "WAVE") == 0;
}

std::optional<std::string> ReadSound(const std::string& path, std::string& problem) {
    engine::FileRead read = engine::ReadRegularFile(path, kMaxSoundFileBytes);
    if (!read.text) problem = read.problem;
    return std::move(read.text);
}

std::unique_ptr<PcmClip> DecodeOgg(std::string bytes, float expectedSeconds, std::string& problem) {
    auto stream = VorbisStream::Open(std::move(bytes), problem);
    if (!stream) return nullptr;
    auto clip = std::make_unique<PcmClip>();
    clip->rate = stream->rate();
    const int64_t total = stream->totalSamples();
    if (total > 0) clip->samples.reserve(static_cast<size_t>(total));
    int16_t chunk[4096];
    for (int n; (n = stream->Read(chunk, 4096)) > 0;)
        clip->samples.insert(clip->samples.end(), chunk, chunk + n);
    if (stream->damaged()) {
        problem = "has damaged data after " +
                  Seconds(static_cast<double>(clip->samples.size()) / clip->rate);
        return nullptr;
    }
    if (!LongEnough(static_cast<int64_t>(clip->samples.size()), clip->rate, expectedSeconds,
                    problem))
        return nullptr;
    return clip;
}

std::unique_ptr<PcmClip> DecodeWav(const std::string& bytes, float expectedSeconds,
                                   std::string& problem) {
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    SDL_RWops* in = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!in || !SDL_LoadWAV_RW(in, 1, &wav, &buffer, &length)) {
        problem = std::string("does not read as WAV: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq) <
        0) {
        SDL_FreeWAV(buffer);
        problem = std::string("has a sample format SDL cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) *
                            static_cast<size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        problem = std::string("does not convert: ") + SDL_GetError();
        return nullptr;
    }
    const size_t bytesOut = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    auto clip = std::make_unique<PcmClip>();
    clip->rate = wav.freq;
    clip->samples.resize(bytesOut / sizeof(int16_t));
    std::memcpy(clip->samples.data(), work.data(), clip->samples.size() * sizeof(int16_t));
    if (!LongEnough(static_cast<int64_t>(clip->samples.size()), clip->rate, expectedSeconds,
                    problem))
        return nullptr;
    return clip;
}

}  // namespace

std::unique_ptr<PcmClip> DecodeClip(const std::string& path, float expectedSeconds,
                                    std::string& problem) {
    auto bytes = ReadSound(path, problem);
    if (!bytes) return nullptr;
    if (IsOgg(*bytes)) return DecodeOgg(std::move(*bytes), expectedSeconds, problem);
    if (IsWav(*bytes)) return DecodeWav(*bytes, expectedSeconds, problem);
    problem = "is neither Ogg Vorbis nor WAV";
    return nullptr;
}

std::unique_ptr<PcmStream> OpenStream(const std::string& path, float expectedSeconds,
                                      std::string& problem) {
    auto bytes = ReadSound(path, problem);
    if (!bytes) return nullptr;
    if (!IsOgg(*bytes)) {
        problem = "is not Ogg Vorbis";
        return nullptr;
    }
    auto stream = VorbisStream::Open(std::move(*bytes), problem);
    if (!stream || !LongEnough(stream->totalSamples(), stream->rate(), expectedSeconds, problem))
        return nullptr;
    return stream;
}

std::unique_ptr<PcmClip> ClipFromFloats(const std::vector<float>& samples, int rate) {
    auto clip = std::make_unique<PcmClip>();
    clip->rate = rate;
    clip->samples.resize(samples.size());
    std::transform(samples.begin(), samples.end(), clip->samples.begin(), ToPcm);
    return clip;
}

}  // namespace platform
