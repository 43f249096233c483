#include "engine/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "engine/Log.h"

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& content) {
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

void SyncFolderOf(const std::string& path) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const AtomicWriteOptions& options) {
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (options.logFailure)
            Log::Error("Cannot write " + temp + ": " + std::strerror(errno) +
                       " (expected a writable data folder)");
        return false;
    }
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    int saved = errno;
    ::close(fd);
    if (written && options.afterTempWritten) options.afterTempWritten();
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        if (written) saved = errno;
        if (options.logFailure) Log::Error("Cannot write " + path + ": " + std::strerror(saved));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolderOf(path);
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // A regular file is read in one go into a buffer of its size (the level catalogue reads 300
    // of them at start-up); the spare byte takes the read that finds the end.
    struct stat info {};
    std::string text;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        text.resize(static_cast<size_t>(info.st_size) + 1);
    size_t done = 0;
    while (true) {
        if (done == text.size()) text.resize(text.empty() ? 4096 : text.size() * 2);
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    return text;
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace engine
