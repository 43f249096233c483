#include "platform/sdl/RasterCache.h"

#include <fcntl.h>
#include <nettle/sha2.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/Files.h"
#include "engine/Log.h"

namespace platform {
namespace {

// Bumped whenever the rasteriser or the layout below changes what an entry holds.
constexpr uint32_t kFormatVersion = 3;
constexpr char kMagic[4] = {'L', 'R', 'R', 'C'};
constexpr size_t kKeyChars = 2 * SHA256_DIGEST_SIZE;
// Magic, version, width, height, the pixels' checksum and the key; then w × h pixels.
constexpr size_t kHeaderBytes = 4 + 4 + 4 + 4 + 8 + kKeyChars;
// No sprite is drawn larger than a 2048² page; an SVG of ours is a few kilobytes.
constexpr int kMaxSide = 4096;
constexpr size_t kMaxSvgBytes = 16 * 1024 * 1024;

// A Fletcher sum of the pixels: it notices a changed or moved pixel, and costs a fraction of a
// millisecond for a whole-view raster (a multiplying hash would cost several times that).
uint64_t Checksum(const uint32_t* pixels, size_t count) {
    uint64_t a = 1, b = 0;
    for (size_t i = 0; i < count; ++i) {
        a += pixels[i];
        b += a;
    }
    return (b << 32) ^ a ^ (static_cast<uint64_t>(count) << 48);
}

void Put32(std::string& out, uint32_t v) {
    out.append(reinterpret_cast<const char*>(&v), 4);
}

uint32_t Get32(const char* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

bool Plausible(const std::string& key, int w, int h) {
    return key.size() == kKeyChars && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide;
}

size_t EntryBytes(int w, int h) {
    return kHeaderBytes + static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// The whole of `data` to `fd`, through short writes and interruptions.
bool WriteAll(int fd, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// `bytes` bytes from `fd` into `to`, through short reads and interruptions; false at an early end.
bool ReadAll(int fd, void* to, size_t bytes) {
    auto* at = static_cast<char*>(to);
    while (bytes > 0) {
        const ssize_t n = ::read(fd, at, bytes);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        at += n;
        bytes -= static_cast<size_t>(n);
    }
    return true;
}

std::string Sha256Hex(const std::string& bytes) {
    sha256_ctx ctx;
    sha256_init(&ctx);
    sha256_update(&ctx, bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
    uint8_t digest[SHA256_DIGEST_SIZE];
    sha256_digest(&ctx, SHA256_DIGEST_SIZE, digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (uint8_t b : digest) hex += {kHex[b >> 4], kHex[b & 15]};
    return hex;
}

}  // namespace

std::string RasterCache::DefaultFolder() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg == '/')
        return std::string(xdg) + "/lantern-rescue";
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache/lantern-rescue";
    return {};
}

RasterCache::RasterCache(std::string folder) : _folder(std::move(folder)) {}

std::string RasterCache::ContentKey(const std::string& svgPath) {
    const engine::FileRead read = engine::ReadRegularFile(svgPath, kMaxSvgBytes);
    return read.text ? Sha256Hex(*read.text) : std::string();
}

std::string RasterCache::Derive(const std::string& key, const std::string& variant) {
    return Sha256Hex(key + "/" + variant);
}

std::string RasterCache::EntryPath(const std::string& key, int w, int h) const {
    return _folder + "/" + key + "-" + std::to_string(w) + "x" + std::to_string(h) + "-v" +
           std::to_string(kFormatVersion) + ".raster";
}

bool RasterCache::Load(const std::string& key, int w, int h, Raster& out) const {
    if (!enabled() || !Plausible(key, w, h)) return false;
    const std::string path = EntryPath(key, w, h);
    // A symbolic link planted in the folder is never followed, nor anything but a regular file
    // of exactly the size the key implies (O_NONBLOCK: a FIFO would wait for a writer).
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    struct stat info {};
    char head[kHeaderBytes];
    // The pixels go straight into the raster: an entry is most of a megabyte, and each copy of
    // it is a page fault and a pass over memory more on a scene's first frame.
    out.argb.resize(count);
    const bool read = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                      static_cast<uint64_t>(info.st_size) == EntryBytes(w, h) &&
                      ReadAll(fd, head, kHeaderBytes) && ReadAll(fd, out.argb.data(), count * 4);
    ::close(fd);
    uint64_t sum = 0;
    if (read) std::memcpy(&sum, head + 16, 8);
    if (!read || std::memcmp(head, kMagic, 4) != 0 || Get32(head + 4) != kFormatVersion ||
        Get32(head + 8) != static_cast<uint32_t>(w) ||
        Get32(head + 12) != static_cast<uint32_t>(h) ||
        std::memcmp(head + 24, key.data(), kKeyChars) != 0 ||
        Checksum(out.argb.data(), count) != sum) {
        out.argb.clear();
        return false;
    }
    out.w = w;
    out.h = h;
    return true;
}

void RasterCache::Store(const std::string& key, const Raster& raster) {
    if (!enabled() || !Plausible(key, raster.w, raster.h) ||
        raster.argb.size() != static_cast<size_t>(raster.w) * static_cast<size_t>(raster.h))
        return;
    auto fail = [&](const std::string& what) {
        if (!_warned)
            engine::Log::Warning("Cannot keep sprite rasters in " + _folder + " (" + what +
                                 "); the art is rasterised on every start");
        _warned = true;
    };
    if (!_folderReady) {
        std::error_code ec;
        std::filesystem::create_directories(_folder, ec);
        if (ec || !std::filesystem::is_directory(_folder, ec)) return fail("not a folder");
        ::chmod(_folder.c_str(), 0700);
        _folderReady = true;
    }
    std::string data;
    data.reserve(EntryBytes(raster.w, raster.h));
    data.append(kMagic, 4);
    Put32(data, kFormatVersion);
    Put32(data, static_cast<uint32_t>(raster.w));
    Put32(data, static_cast<uint32_t>(raster.h));
    const uint64_t sum = Checksum(raster.argb.data(), raster.argb.size());
    data.append(reinterpret_cast<const char*>(&sum), 8);
    data += key;
    data.append(reinterpret_cast<const char*>(raster.argb.data()), raster.argb.size() * 4);
    // A cache needs no sync: an entry cut short by a crash fails its size check and is made
    // again. O_EXCL and O_NOFOLLOW never write through anything planted at the name.
    static std::atomic<unsigned> serial{0};
    const std::string path = EntryPath(key, raster.w, raster.h);
    const std::string temp =
        path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(serial++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return fail(std::strerror(errno));
    const bool written = WriteAll(fd, data);
    const bool closed = ::close(fd) == 0;
    if (!written || !closed || ::rename(temp.c_str(), path.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        ::unlink(temp.c_str());
        fail(why);
    }
}

}  // namespace platform
