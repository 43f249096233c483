/*
 * Turns sound files into mono 16-bit samples, either as a whole clip in memory or as a stream read
 * piece by piece. Both ways first read the whole file and tell its kind by its leading bytes; a
 * failure gives null and a reason in `problem`. MusicCache::Open checks the music with a Vorbis
 * decoder, then plays the folder's entry for it if a whole one is there; otherwise it plays from
 * the decoder while a background thread writes the entry. An entry's stream keeps the decoder as
 * its fallback. The entry's writer and reader share EntryHeader, SamplesOffset and ChunkSum, so a
 * change of layout needs a new kEntryVersion.
 */
#include "platform/sdl/SdlAudioDecode.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/Files.h"
#include "platform/sdl/RasterCache.h"

namespace platform {
namespace {

// A stream whose data has more gaps than this in one read is treated as ended.
constexpr int kHolesPerRead = 64;
// How much shorter than listed a sound may decode (the list rounds to milliseconds).
constexpr float kLengthSlack = 0.01f;

// Clamping comes before scaling, because a decoder may overshoot full scale and the cast would
// wrap: 1.2 gives 32767, and -1.2 gives -32767.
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
    // A negative count, as vorbisfile returns when it cannot tell the length, is taken as zero.
    const double seconds = static_cast<double>(std::max<int64_t>(samples, 0)) / rate;
    // A sound listed at 12.00 s passes at 11.995 s and is refused at 11.98 s. With an expected
    // length of zero or less, just an empty sound is refused.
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
    // The stream lives on the heap and never moves: vorbisfile keeps the pointer given here and
    // passes it to the callbacks on each read.
    static std::unique_ptr<VorbisStream> Open(std::string bytes, std::string& problem) {
        std::unique_ptr<VorbisStream> s(new VorbisStream(std::move(bytes)));
        // No close callback, since the bytes belong to the stream object itself.
        const ov_callbacks callbacks{ReadBytes, SeekBytes, nullptr, TellBytes};
        if (ov_open_callbacks(s.get(), &s->_file, nullptr, 0, callbacks) != 0) {
            problem = "does not open as Ogg Vorbis: its headers are damaged or missing";
            return nullptr;
        }
        // Set once the open has succeeded, because vorbisfile clears the struct itself on failure.
        // From here on the destructor clears it, also when the check below refuses the file.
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
    // Counted per channel, so it equals the number of mono samples Read yields from undamaged
    // data. Negative when the library cannot tell.
    int64_t totalSamples() { return ov_pcm_total(&_file, -1); }
    bool damaged() const { return _damaged; }

    // Fills `out` with up to `count` mono samples. vorbisfile hands over at most a packet's worth
    // at a time, hence the loop; fewer than `count` means the end or an error, and damaged() tells
    // the two apart.
    int Read(int16_t* out, int count) override {
        int got = 0, holes = 0;
        while (got < count) {
            float** pcm = nullptr;
            int section = 0;
            const long n = ov_read_float(&_file, &pcm, count - got, &section);
            // The count of gaps spans the whole call. The 65th falls through to the test below,
            // which ends the read.
            if (n == OV_HOLE && ++holes <= kHolesPerRead) {
                _damaged = true;  // a gap in the data: go on after it
                continue;
            }
            if (n <= 0) {
                _damaged = _damaged || n < 0;
                break;
            }
            // Looked up for each block: a chained Ogg file may change its channel count from one
            // section to the next.
            const vorbis_info* info = ov_info(&_file, section);
            const int channels = info ? std::max(1, info->channels) : 1;
            for (long i = 0; i < n; ++i) {
                // Channels are averaged rather than added, so the mix stays in range: 0.5 left and
                // 0.1 right give 0.3.
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += pcm[c][i];
                out[got++] = ToPcm(sum / static_cast<float>(channels));
            }
        }
        return got;
    }

    bool Rewind() override { return Seek(0); }
    // To the sample `at` exactly, as if decoded from the start.
    bool Seek(int64_t at) { return ov_pcm_seek(&_file, at) == 0; }

  private:
    explicit VorbisStream(std::string bytes) : _bytes(std::move(bytes)) {}

    // Works like fread and hands over whole items: with 10 bytes left, a request for 5 items of 4
    // bytes copies 8 bytes and returns 2. The test for a zero size guards the division.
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
        // An offset equal to the size is allowed, as vorbisfile seeks to the end to find the
        // length. A refused seek leaves the position where it was.
        if (base + offset < 0 || base + offset > size) return -1;
        s->_at = static_cast<size_t>(base + offset);
        return 0;
    }
    static long TellBytes(void* self) {
        return static_cast<long>(static_cast<VorbisStream*>(self)->_at);
    }

    std::string _bytes;
    // Stays between 0 and the size of _bytes; the subtraction in ReadBytes would wrap otherwise.
    size_t _at = 0;
    OggVorbis_File _file{};
    bool _open = false, _damaged = false;
    int _rate = 0;
};

bool IsOgg(const std::string& bytes) {
    return bytes.compare(0, 4, "OggS") == 0;
}
bool IsWav(const std::string& bytes) {
    // The size is tested first because compare throws when its start lies past the end of the
    // string. Bytes 4 to 7 hold the RIFF length and are not looked at.
    return bytes.size() >= 12 && bytes.compare(0, 4, "RIFF") == 0 &&
           bytes.compare(8, 4, "WAVE") == 0;
}

// Sets `problem` when it returns nothing and leaves it alone otherwise.
std::optional<std::string> ReadSound(const std::string& path, std::string& problem) {
    engine::FileRead read = engine::ReadRegularFile(path, kMaxSoundFileBytes);
    if (!read.text) problem = read.problem;
    return std::move(read.text);
}

// ---- The decoded music's entries ----------------------------------------------------------
//
// An entry: a header (kEntryMagic, the format's version, the rate, the sample count and the key),
// one checksum for each chunk of MusicCache::kChunkSamples samples, then the samples as 16-bit
// values in this machine's order (an entry never leaves the machine that wrote it).

constexpr char kEntryMagic[4] = {'L', 'R', 'M', 'U'};
// Part of both the file name and the header, so entries of another version are never taken for
// this one's.
constexpr uint32_t kEntryVersion = 1;
// EntryHeader appends the key without padding or cutting it, so a key of another length would
// shift the header against the checksums that follow.
constexpr size_t kKeyChars = 64;
// Magic, version, rate, a zero word, the 8-byte sample count and the key: 24 + 64 = 88 bytes.
constexpr size_t kEntryHeaderBytes = 4 + 4 + 4 + 4 + 8 + kKeyChars;
constexpr size_t kChunk = MusicCache::kChunkSamples;

// A running sum and a sum of those sums, so that order counts as well as content: samples 1, 2
// give a = 4 and b = 6, while 2, 1 give a = 4 and b = 7. The length is mixed in on top.
uint64_t ChunkSum(const int16_t* samples, size_t count) {
    uint64_t a = 1, b = 0;
    for (size_t i = 0; i < count; ++i) {
        // Through uint16_t, so that -1 adds 65535 instead of a sign-extended 64-bit value.
        a += static_cast<uint16_t>(samples[i]);
        b += a;
    }
    return (b << 32) ^ a ^ (static_cast<uint64_t>(count) << 48);
}

// Rounds up, so a last partial chunk gets its own checksum: one sample more than a full chunk
// makes two.
size_t Chunks(uint64_t samples) {
    return static_cast<size_t>((samples + kChunk - 1) / kChunk);
}

// The checksums sit between header and samples, 8 bytes each: with three chunks the samples start
// at 88 + 24 = 112.
size_t SamplesOffset(uint64_t samples) {
    return kEntryHeaderBytes + 8 * Chunks(samples);
}

// Gives the bytes to write and also the bytes to expect: OpenEntry compares an entry's header with
// this as a whole instead of parsing it.
std::string EntryHeader(int rate, uint64_t samples, const std::string& key) {
    std::string h(kEntryMagic, 4);
    auto put = [&h](const auto& v) { h.append(reinterpret_cast<const char*>(&v), sizeof v); };
    put(kEntryVersion);
    put(static_cast<uint32_t>(rate));
    put(uint32_t{0});
    put(samples);
    return h + key;
}

// pread or pwrite `op` until every byte is through.
template <typename Byte, typename Op>
bool AllAt(Op op, int fd, Byte* p, size_t bytes, size_t offset) {
    while (bytes > 0) {
        // The system may move fewer bytes than asked, so pointer, count and offset advance by what
        // went through.
        const ssize_t n = op(fd, p, bytes, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        // Zero from a read means the file ended early, which counts as a failure like an error
        // does.
        if (n <= 0) return false;
        p += n;
        bytes -= static_cast<size_t>(n);
        offset += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAt(int fd, void* to, size_t bytes, size_t offset) {
    return AllAt(::pread, fd, static_cast<char*>(to), bytes, offset);
}

bool WriteAt(int fd, const void* from, size_t bytes, size_t offset) {
    return AllAt(::pwrite, fd, static_cast<const char*>(from), bytes, offset);
}

// The music read from its entry a chunk at a time (a read from the page cache every 0.74 s
// instead of decoding), each chunk checked before it plays. A chunk that cannot be read or fails
// its checksum hands the rest of the play to the decoder, from that very sample on, and the
// entry is removed so that the next run writes it again.
class CachedStream : public PcmStream {
  public:
    // Takes over the descriptor, closed in the destructor, and the decoder, which gives the rate
    // and stands by in case the entry fails.
    CachedStream(int fd, std::string path, std::vector<uint64_t> sums, uint64_t samples,
                 std::unique_ptr<VorbisStream> decoder)
        : _fd(fd),
          _path(std::move(path)),
          _sums(std::move(sums)),
          _samples(samples),
          _decoder(std::move(decoder)),
          _chunk(kChunk) {}
    ~CachedStream() override {
        if (_fd >= 0) ::close(_fd);
    }

    int rate() const override { return _decoder->rate(); }

    // _at is the next sample to play, whichever source it comes from. Each turn of the loop takes
    // what one chunk or one decoder read can give, so a request may span chunks or begin in the
    // entry and end in the decoder.
    int Read(int16_t* out, int count) override {
        int got = 0;
        while (got < count && _at < _samples) {
            if (!_fromEntry) {
                const int n = _decoder->Read(out + got, count - got);
                if (n <= 0) break;
                got += n;
                _at += static_cast<uint64_t>(n);
                continue;
            }
            const size_t chunk = static_cast<size_t>(_at / kChunk);
            if (chunk != _loaded && !Load(chunk)) {
                // Nothing has been copied from the bad chunk yet. The next turn goes on from the
                // same _at with the decoder, or ends if Abandon moved _at to the end.
                Abandon();
                continue;
            }
            // Were a chunk 1000 samples, _at = 2300 would be sample 300 of chunk 2, with at most
            // 700 to copy before the next chunk is loaded.
            const uint64_t inChunk = _at - chunk * kChunk;
            const auto n = static_cast<int>(std::min<uint64_t>(static_cast<uint64_t>(count - got),
                                                               ChunkLength(chunk) - inChunk));
            std::copy_n(_chunk.data() + inChunk, n, out + got);
            got += n;
            _at += static_cast<uint64_t>(n);
        }
        return got;
    }

    bool Rewind() override {
        _at = 0;
        // The entry needs no more than the position reset. After a fallback the decoder has its
        // own position and must go back too.
        return _fromEntry || _decoder->Rewind();
    }

  private:
    uint64_t ChunkLength(size_t chunk) const {
        // A full chunk except for the last, which holds what remains.
        return std::min<uint64_t>(kChunk, _samples - chunk * kChunk);
    }

    bool Load(size_t chunk) {
        const auto n = static_cast<size_t>(ChunkLength(chunk));
        if (!ReadAt(_fd, _chunk.data(), n * sizeof(int16_t),
                    SamplesOffset(_samples) + chunk * kChunk * sizeof(int16_t)) ||
            ChunkSum(_chunk.data(), n) != _sums[chunk])
            return false;
        // Set after the checksum matches. A failed load may have overwritten _chunk, which does no
        // harm because Abandon ends all reading from it.
        _loaded = chunk;
        return true;
    }

    void Abandon() {
        // Never set back: once an entry has failed, this stream stays with the decoder, through
        // later rewinds as well.
        _fromEntry = false;
        ::unlink(_path.c_str());
        // A decoder that cannot seek would play the wrong stretch: nothing rather than that.
        if (!_decoder->Seek(static_cast<int64_t>(_at))) _at = _samples;
    }

    int _fd;
    std::string _path;
    std::vector<uint64_t> _sums;
    uint64_t _samples, _at = 0;
    std::unique_ptr<VorbisStream> _decoder;
    std::vector<int16_t> _chunk;
    // Matches no chunk, so the first read loads one.
    size_t _loaded = SIZE_MAX;
    bool _fromEntry = true;
};

// The entry at `path` for a decoder's music under `key`, or null when there is none that is
// whole: a regular file (never a link) of exactly the size its header implies, for this rate,
// length and key.
std::unique_ptr<PcmStream> OpenEntry(const std::string& path, const std::string& key,
                                     std::unique_ptr<VorbisStream>& decoder) {
    // The entry is judged against the length and rate the decoder reports, so without a known
    // length there is nothing to compare.
    const int64_t total = decoder->totalSamples();
    if (total <= 0) return nullptr;
    const auto samples = static_cast<uint64_t>(total);
    // O_NONBLOCK: a FIFO planted there would otherwise hold the open until a writer came.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info {};
    const std::string header = EntryHeader(decoder->rate(), samples, key);
    std::string found(header.size(), '\0');
    std::vector<uint64_t> sums(Chunks(samples));
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != SamplesOffset(samples) + 2 * samples ||
        !ReadAt(fd, found.data(), found.size(), 0) || found != header ||
        !ReadAt(fd, sums.data(), 8 * sums.size(), kEntryHeaderBytes)) {
        ::close(fd);
        return nullptr;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_WILLNEED);
    // The decoder is moved from here alone: after a null return the caller still holds it and can
    // play from it.
    return std::make_unique<CachedStream>(fd, path, std::move(sums), samples, std::move(decoder));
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
    // Tested before the length, so a damaged file is reported as damaged even if it also came out
    // short.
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
    // The 1 has SDL close `in`, on failure too, so it is not closed here.
    if (!in || !SDL_LoadWAV_RW(in, 1, &wav, &buffer, &length)) {
        problem = std::string("does not read as WAV: ") + SDL_GetError();
        return nullptr;
    }
    SDL_AudioCVT cvt;
    // Asks for 16-bit mono at the file's own rate, so the samples keep their timing and
    // PcmClip::rate carries the rate.
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 1, wav.freq) <
        0) {
        SDL_FreeWAV(buffer);
        problem = std::string("has a sample format SDL cannot convert: ") + SDL_GetError();
        return nullptr;
    }
    // SDL converts in place and may need more room than the input takes: 1000 bytes of 8-bit mono
    // become 2000 bytes of 16-bit, so len_mult is at least 2 there.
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
    // A conversion can also shrink the data: 4000 bytes of 16-bit stereo become 2000 bytes of
    // mono, 1000 samples. When none was needed, `work` holds the file's samples as they were.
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

// The kind is told from the content, so a file's extension plays no part.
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
    // The cache object is gone when this returns, but the stream owns its bytes, or its descriptor
    // and path, and does not refer back to it.
    return MusicCache().Open(path, expectedSeconds, problem);
}

MusicCache::MusicCache(std::string folder) : _folder(std::move(folder)) {}

MusicCache::~MusicCache() {
    // Set before joining, so that a writer gives up at its next chunk instead of finishing the
    // music. The threads use this object, so they must end before its members do.
    _stop = true;
    Finish();
}

// Waits for the writers started so far; without _stop set, they run to their end. They are swapped
// out under the lock and joined outside it, so that Open on another thread is not held up
// meanwhile.
void MusicCache::Finish() {
    std::vector<std::thread> writers;
    {
        std::lock_guard<std::mutex> hold(_lock);
        writers.swap(_writers);
    }
    for (auto& w : writers) w.join();
}

std::string MusicCache::EntryPath(const std::string& path) const {
    return EntryOf(RasterCache::ContentKey(path));
}

std::string MusicCache::EntryOf(const std::string& key) const {
    return _folder + "/music-" + key + "-v" + std::to_string(kEntryVersion) + ".pcm";
}

std::unique_ptr<PcmStream> MusicCache::Open(const std::string& path, float expectedSeconds,
                                            std::string& problem) {
    auto bytes = ReadSound(path, problem);
    if (!bytes) return nullptr;
    if (!IsOgg(*bytes)) {
        problem = "is not Ogg Vorbis";
        return nullptr;
    }
    // Keyed like the sprites' rasters, by the file's content.
    const std::string key = _folder.empty() ? std::string() : RasterCache::ContentKey(path);
    // Copied before the decoder takes the bytes, because the writer needs a decoder of its own:
    // the one returned here moves on as the music plays.
    std::string copy = key.empty() ? std::string() : *bytes;
    auto decoder = VorbisStream::Open(std::move(*bytes), problem);
    // The length comes from the stream's own positions without decoding it all, so damage in the
    // middle shows up when that part is read.
    if (!decoder || !LongEnough(decoder->totalSamples(), decoder->rate(), expectedSeconds, problem))
        return nullptr;
    if (key.empty()) return decoder;
    if (auto cached = OpenEntry(EntryOf(key), key, decoder)) return cached;
    std::lock_guard<std::mutex> hold(_lock);
    // One writer for each content key in this object's life, even if the same music is opened
    // again while its entry is being written. A write that fails is not tried again until another
    // cache object opens the music.
    if (_written.insert(key).second) {
        try {
            _writers.emplace_back(&MusicCache::Write, this, std::move(copy), key);
        } catch (const std::system_error&) {
            // No thread to spare: this music decodes as it plays, as it did before.
        }
    }
    return decoder;
}

// Decodes the whole music once more into a temporary file renamed into place when whole, at the
// lowest priority so that it never delays a frame. A cache needs no sync: an entry cut short by
// a crash fails its size check and is written again.
void MusicCache::Write(std::string bytes, std::string key) {
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 19);
    std::string problem;
    auto decoder = VorbisStream::Open(std::move(bytes), problem);
    const int64_t total = decoder ? decoder->totalSamples() : 0;
    if (total <= 0) return;
    const auto samples = static_cast<uint64_t>(total);
    std::error_code ec;
    // True just when the folder was made by this call, so the permissions of a folder that already
    // existed are left alone.
    if (std::filesystem::create_directories(_folder, ec)) ::chmod(_folder.c_str(), 0700);
    if (!std::filesystem::is_directory(_folder, ec)) return;
    const std::string entry = EntryOf(key);
    // The process id keeps two running games from writing into the same temporary file. O_EXCL
    // below refuses a name that already exists, and then no entry is written.
    const std::string temp = entry + ".tmp-" + std::to_string(::getpid());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return;
    std::vector<uint64_t> sums;
    std::vector<int16_t> chunk(kChunk);
    uint64_t done = 0;
    bool ok = true;
    while (ok && !_stop && done < samples) {
        const auto want = static_cast<int>(std::min<uint64_t>(kChunk, samples - done));
        const int n = decoder->Read(chunk.data(), want);
        // Stricter than playing: a short read or a gap drops the whole entry, so that no flawed
        // copy replaces the decoder on later plays.
        ok = n == want && !decoder->damaged() &&
             WriteAt(fd, chunk.data(), 2 * static_cast<size_t>(n),
                     SamplesOffset(samples) + 2 * done);
        sums.push_back(ChunkSum(chunk.data(), static_cast<size_t>(std::max(n, 0))));
        done += static_cast<uint64_t>(std::max(n, 0));
    }
    const std::string header = EntryHeader(decoder->rate(), samples, key);
    // The checksums are known once the last chunk is decoded, so they and the header fill the
    // space left at the front of the file.
    ok = ok && !_stop && done == samples && WriteAt(fd, header.data(), header.size(), 0) &&
         WriteAt(fd, sums.data(), 8 * sums.size(), kEntryHeaderBytes);
    // close stands first so that it runs even after a failure; it can also report a write error
    // that came late.
    ok = ::close(fd) == 0 && ok;
    // The rename swaps the entry in at once, so a reader finds either no new entry or a whole one.
    // A stream that still has an older file open keeps reading that one.
    if (!ok || ::rename(temp.c_str(), entry.c_str()) != 0) ::unlink(temp.c_str());
}

// Each float becomes one sample, so the input has to be mono already; the rate is passed on
// unchanged.
std::unique_ptr<PcmClip> ClipFromFloats(const std::vector<float>& samples, int rate) {
    auto clip = std::make_unique<PcmClip>();
    clip->rate = rate;
    clip->samples.resize(samples.size());
    std::transform(samples.begin(), samples.end(), clip->samples.begin(), ToPcm);
    return clip;
}

}  // namespace platform
