// Durable file writes: a crash or kill at any moment leaves either the old or the new content.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct AtomicWriteOptions {
    // Off for callers that log their own line.
    bool logFailure = true;
    // Runs once the temporary file is complete, before the rename (tests stop a process there).
    std::function<void()> afterTempWritten;
};

// Writes `content` to a temporary file beside `path`, syncs it, renames it over `path` and syncs
// the folder. Returns false (and logs the file and the reason) when any step fails; the old file
// is then untouched.
bool WriteFileAtomically(const std::string& path, const std::string& content,
                         const AtomicWriteOptions& options = {});

// Makes a rename or removal in the file's folder durable.
void SyncFolderOf(const std::string& path);

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace engine
