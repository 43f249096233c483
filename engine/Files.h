// The engine's one way to read and write files. Reads take only regular files within a size
// limit, checked before anything is read, so a FIFO, a device or a huge file given as a level or
// a save is refused at once. Writes are durable: a crash or kill at any moment leaves either the
// old or the new content.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct AtomicWriteOptions {
    // Off for callers that log their own line.
    bool logFailure = true;
    // Runs once the temporary file is complete, before the rename (tests stop a process there).
    std::function<void()> afterTempWritten;
};

// Writes `content` to a fresh temporary file beside `path` (a unique name, created exclusively
// and never through a symbolic link), syncs it, renames it over `path` and syncs the folder.
// Returns false (and logs the file and the reason) when any step fails; the old file is then
// untouched. Temporary files that earlier runs left behind for `path` are removed.
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const AtomicWriteOptions& options = {});

// Makes a rename or removal in the file's folder durable.
void SyncFolderOf(const std::string& path);

// A folder whose files live in this process's memory, for a run that deletes its folder at its
// end anyway (a headless run's scratch data folder): every function here treats paths inside it
// as the disk would, but nothing is created, renamed or removed on the disk, the folder itself
// included. Its files end with the object.
class MemoryFolder {
  public:
    explicit MemoryFolder(std::string path);
    ~MemoryFolder();
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;
    const std::string& Path() const { return _path; }

  private:
    std::string _path;
};

// Whether `path` is a MemoryFolder or inside one.
bool InMemoryFolder(const std::string& path);

// Removes the file at `path`; false when nothing was there or it could not be removed.
bool RemoveFile(const std::string& path);
// Renames the file `from` over `to`; false (errno set) when it could not.
bool RenameFile(const std::string& from, const std::string& to);

// The names of the entries of `folder` that end in `extension` (not the bare extension), sorted;
// none when the folder cannot be read.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& extension);

// Far above any file of ours; the limit of ReadWholeFile.
inline constexpr size_t DEFAULT_MAX_FILE_BYTES = 64 * 1024 * 1024;

enum class ReadFailure {
    None,
    Missing,     // nothing at the path
    NotAFile,    // a folder, a FIFO, a device or a socket
    TooLarge,    // above the caller's limit
    Unreadable,  // permissions or an input/output error
};

struct FileRead {
    std::optional<std::string> text;
    ReadFailure failure = ReadFailure::None;
    // What is wrong, to follow the path in a message: "is a folder (expected a file)",
    // "is 2147483648 bytes (expected at most 4194304)", "does not exist".
    std::string problem;
};

// The whole content of the regular file at `path` when it holds at most `maxBytes`. The file is
// opened without blocking and checked on the opened descriptor, so a FIFO never hangs the reader
// and a file swapped in between a check and the open is still checked.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes);

// The whole file, or nothing when it is no regular file of at most DEFAULT_MAX_FILE_BYTES.
std::optional<std::string> ReadWholeFile(const std::string& path);

// Whether `path` is a regular file (following symbolic links).
bool FileExists(const std::string& path);
// Whether anything at all is at `path` (a dangling symbolic link counts).
bool PathExists(const std::string& path);

// Sets a damaged file aside: renames `path` to `path` + `suffix`, or, when that name is taken,
// `path` + `suffix` + "-2", "-3"..., never replacing anything. The new name, or none (with the
// reason in `error`) when it could not be moved.
std::optional<std::string> MoveAside(const std::string& path, const std::string& suffix,
                                     std::string* error = nullptr);

}  // namespace engine
