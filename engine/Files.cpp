/*
 * Reads and writes files on the disk, or in a map owned by the current Services when the path lies
 * inside a registered memory folder; reading, writing, renaming and removing ask MemoryFor first
 * to choose between the two. A disk write goes through a temporary file, a sync, a rename and a
 * sync of the folder, in that order. A disk read opens the file first and then checks the open
 * descriptor. Failures come back as a FileRead with a reason, or as a false or empty result, often
 * with errno set.
 */
#include "engine/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "engine/Log.h"
#include "engine/Services.h"

namespace engine {
namespace {

bool WriteAll(int fd, const std::string& content) {
    // write may accept fewer bytes than asked: if 10 of 30 are taken, the next call starts at byte
    // 10. Empty content succeeds without a call.
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0) {
            // A signal arrived before anything was written; the same piece is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

const char* TEMP_MARK = ".tmp-";
// Shared by RandomSuffix and RemoveLeftoverTemporaries: after a change, leftovers with the old
// length are no longer recognised.
constexpr size_t TEMP_RANDOM_LENGTH = 10;

std::string RandomSuffix() {
    static std::mt19937_64 generator{std::random_device{}()};
    static const char* letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string suffix;
    // 36 is the number of characters in `letters`; the two must change together.
    for (size_t i = 0; i < TEMP_RANDOM_LENGTH; ++i) suffix += letters[generator() % 36];
    return suffix;
}

// A new file of our own beside `path`: O_EXCL refuses any name that exists, a symbolic link
// included, so nothing planted there is ever written through.
int CreateTemporary(const std::string& path, std::string& temp) {
    // Only a name that is already taken leads to another try; any other error returns at once with
    // errno as open set it.
    for (int attempt = 0; attempt < 16; ++attempt) {
        // Beside the target, because rename cannot move a file to another file system. `temp` is
        // filled in even on failure, for the caller's message.
        temp = path + TEMP_MARK + RandomSuffix();
        const int fd =
            ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Temporary files of `path` that a killed run left behind. Only names of the exact shape we
// create are removed; unlink never follows a link.
void RemoveLeftoverTemporaries(const std::string& path) {
    const std::filesystem::path target(path);
    // A bare name such as "save.json" has no parent path, so the current folder is searched.
    const std::string folder = target.parent_path().empty() ? "." : target.parent_path().string();
    const std::string prefix = target.filename().string() + TEMP_MARK;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // For "save.json" the prefix "save.json.tmp-" has 14 characters, so only names of exactly
        // 24 match; "save.json.tmp-old" stays.
        if (name.size() == prefix.size() + TEMP_RANDOM_LENGTH && name.rfind(prefix, 0) == 0)
            ::unlinkat(::dirfd(dir), name.c_str(), 0);
    }
    ::closedir(dir);
}

std::string Describe(const struct stat& info) {
    if (S_ISDIR(info.st_mode)) return "is a folder (expected a file)";
    if (S_ISFIFO(info.st_mode)) return "is a FIFO (expected a regular file)";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "is a device (expected a regular file)";
    if (S_ISSOCK(info.st_mode)) return "is a socket (expected a regular file)";
    return "is not a regular file";
}

// `text` is left unset, which is how ReadWholeFile's callers learn of the failure.
FileRead Failed(ReadFailure failure, std::string problem) {
    FileRead read;
    read.failure = failure;
    read.problem = std::move(problem);
    return read;
}

std::string TooLarge(size_t bytes, size_t maxBytes) {
    return "is " + std::to_string(bytes) + " bytes (expected at most " + std::to_string(maxBytes) +
           ")";
}

// Reads until the end, refusing more than `maxBytes` even when the size the file reports was
// smaller (files that grow, or report 0 like those of /proc).
FileRead ReadOpened(int fd, size_t expected, size_t maxBytes) {
    // One byte more than expected leaves room for the read that finds the end: a 100-byte file
    // gets a 101-byte buffer, the first read can fill 100 and the next returns 0 without growing
    // it.
    std::string text(std::min(expected, maxBytes) + 1, '\0');
    size_t done = 0;
    while (true) {
        if (done == text.size()) {
            // The buffer never grows past maxBytes + 1, so filling it to that point proves the
            // file is over the limit.
            if (done > maxBytes) return Failed(ReadFailure::TooLarge, TooLarge(done, maxBytes));
            // A file that reports size 0 starts with 1 byte and goes to 2, 4, 8 and so on, up to
            // the cap.
            text.resize(std::min(text.size() * 2, maxBytes + 1));
        }
        const ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Failed(ReadFailure::Unreadable,
                          std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        done += static_cast<size_t>(n);
    }
    // Cuts off the unused part of the buffer, which would otherwise end the text with zero bytes.
    text.resize(done);
    FileRead read;
    read.text = std::move(text);
    return read;
}

// The files of this run's memory folders, by path, kept with the engine's services.
struct MemoryFiles {
    // All memory folders share the one map below, so a rename from one to another stays within it.
    std::vector<std::string> folders;
    std::map<std::string, std::string, std::less<>> files;
};

MemoryFiles& Memory() {
    return Services::Current().Own<MemoryFiles>();
}

// The slash test keeps "/tmp/run2/a" out of "/tmp/run", and the folder is not inside itself. The
// comparison is purely textual, so callers must spell the folder as it was registered.
bool Inside(const std::string& path, const std::string& folder) {
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
           path[folder.size()] == '/';
}

// The memory folders' files when `path` is in one of them, else null (the disk).
MemoryFiles* MemoryFor(const std::string& path) {
    MemoryFiles& memory = Memory();
    for (const std::string& folder : memory.folders)
        if (Inside(path, folder)) return &memory;
    return nullptr;
}

}  // namespace

// Paths inside the folder go to memory from here on; earlier calls went to the disk.
MemoryFolder::MemoryFolder(std::string path) : _path(std::move(path)) {
    Memory().folders.push_back(_path);
}

// Works on the current Services, which must be the one that was current at construction for the
// folder and its files to be found.
MemoryFolder::~MemoryFolder() {
    MemoryFiles& memory = Memory();
    std::erase(memory.folders, _path);
    std::erase_if(memory.files, [&](const auto& file) { return Inside(file.first, _path); });
}

bool InMemoryFolder(const std::string& path) {
    const auto& folders = Memory().folders;
    // The folder's own path needs a separate test, since Inside is false for it.
    return std::find(folders.begin(), folders.end(), path) != folders.end() || MemoryFor(path);
}

bool RemoveFile(const std::string& path) {
    MemoryFiles* memory = MemoryFor(path);
    if (!memory) return ::unlink(path.c_str()) == 0;
    if (memory->files.erase(path)) return true;
    // Sets what unlink would, so callers can report errno the same way for memory and disk.
    errno = ENOENT;
    return false;
}

bool RenameFile(const std::string& from, const std::string& to) {
    MemoryFiles* memory = MemoryFor(from);
    if (!memory && !MemoryFor(to)) return ::rename(from.c_str(), to.c_str()) == 0;
    // Between a memory folder and the disk there is no rename, as between two devices.
    if (!memory || !MemoryFor(to)) {
        errno = EXDEV;
        return false;
    }
    // Taken out before the target is touched, so a missing source leaves the file at `to` as it
    // was.
    auto file = memory->files.extract(from);
    if (!file) {
        errno = ENOENT;
        return false;
    }
    // Replaces a file already at `to`, as rename does on the disk.
    memory->files[to] = std::move(file.mapped());
    return true;
}

void SyncFolderOf(const std::string& path) {
    if (MemoryFor(path)) return;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The new name is an entry of the folder, so it is the folder that must be synced. A folder
    // that cannot be opened is passed over, as the function reports nothing.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const AtomicWriteOptions& options) {
    if (MemoryFiles* memory = MemoryFor(path)) {
        // No temporary file exists here, but the hook still runs before the new content becomes
        // visible, as on the disk.
        if (options.afterTempWritten) options.afterTempWritten();
        memory->files[path] = content;
        return true;
    }
    std::string temp;
    int fd = CreateTemporary(path, temp);
    if (fd < 0) {
        if (options.logFailure)
            Log::Error("Cannot write " + temp + ": " + std::strerror(errno) +
                       " (expected a writable data folder)");
        return false;
    }
    // The content must reach the disk before the rename; otherwise a crash could leave the final
    // name on incomplete data.
    const bool written = WriteAll(fd, content) && ::fsync(fd) == 0;
    // Kept now because close and the hook may change errno before the message is built.
    int saved = errno;
    ::close(fd);
    if (written && options.afterTempWritten) options.afterTempWritten();
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        // The write went well, so the rename is what failed and its errno replaces the saved one.
        if (written) saved = errno;
        if (options.logFailure) Log::Error("Cannot write " + path + ": " + std::strerror(saved));
        ::unlink(temp.c_str());
        return false;
    }
    // Done only after the rename, when this call's own temporary name no longer exists.
    RemoveLeftoverTemporaries(path);
    SyncFolderOf(path);
    return true;
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
    if (MemoryFiles* memory = MemoryFor(path)) {
        const auto it = memory->files.find(path);
        if (it == memory->files.end()) return Failed(ReadFailure::Missing, "does not exist");
        if (it->second.size() > maxBytes)
            return Failed(ReadFailure::TooLarge, TooLarge(it->second.size(), maxBytes));
        FileRead read;
        read.text = it->second;
        return read;
    }
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is a file, as in "save.json/x", so nothing can
        // exist there.
        if (errno == ENOENT || errno == ENOTDIR)
            return Failed(ReadFailure::Missing, "does not exist");
        return Failed(ReadFailure::Unreadable,
                      std::string("cannot be opened: ") + std::strerror(errno));
    }
    struct stat info {};
    FileRead read;
    if (::fstat(fd, &info) != 0) {
        read =
            Failed(ReadFailure::Unreadable, std::string("cannot be read: ") + std::strerror(errno));
    } else if (!S_ISREG(info.st_mode)) {
        // The type is tested before the size, since st_size says how much there is to read only
        // for a regular file.
        read = Failed(ReadFailure::NotAFile, Describe(info));
    } else if (static_cast<uint64_t>(info.st_size) > maxBytes) {
        read = Failed(ReadFailure::TooLarge, TooLarge(static_cast<size_t>(info.st_size), maxBytes));
    } else {
        // Regular files never block; reads go back to blocking mode for plain semantics.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // The reported size is just a first guess for the buffer; ReadOpened applies the limit
        // again to what it actually reads.
        read = ReadOpened(fd, static_cast<size_t>(info.st_size), maxBytes);
    }
    ::close(fd);
    return read;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    return ReadRegularFile(path, DEFAULT_MAX_FILE_BYTES).text;
}

bool FileExists(const std::string& path) {
    if (MemoryFiles* memory = MemoryFor(path)) return memory->files.count(path) != 0;
    std::error_code ec;
    // With an error code, an unreadable folder on the way gives false instead of an exception.
    return std::filesystem::is_regular_file(path, ec);
}

bool PathExists(const std::string& path) {
    if (MemoryFor(path)) return FileExists(path);
    struct stat info {};
    // lstat looks at the link itself, so one whose target is gone still counts, unlike in
    // FileExists.
    return ::lstat(path.c_str(), &info) == 0;
}

std::vector<std::string> ListFolder(const std::string& folder, const std::string& extension) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        // For ".json" this takes "a.json" but not a file called just ".json". The view points into
        // the directory entry, so the name is copied before the next readdir.
        if (name.size() > extension.size() && name.ends_with(extension)) names.emplace_back(name);
    }
    ::closedir(dir);
    // readdir gives no fixed order; sorting makes the result the same on each call.
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix,
                                     std::string* error) {
    for (int n = 1; n < 1000; ++n) {
        // With suffix ".bad", "save.json" becomes "save.json.bad", then "save.json.bad-2", up to
        // "-999".
        const std::string candidate = path + suffix + (n == 1 ? "" : "-" + std::to_string(n));
        if (MemoryFiles* memory = MemoryFor(path)) {
            // RenameFile would replace an existing file in memory, so a taken name has to be
            // skipped beforehand.
            if (memory->files.count(candidate)) continue;
            if (RenameFile(path, candidate)) return candidate;
            break;
        }
        // RENAME_NOREPLACE makes the test for a free name and the rename one step.
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0) {
            SyncFolderOf(path);
            return candidate;
        }
        // Only a taken name is worth another number; an error such as a missing source would
        // repeat for each.
        if (errno != EEXIST) break;
    }
    if (error) *error = std::strerror(errno);
    return std::nullopt;
}

}  // namespace engine
