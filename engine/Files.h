// Durable file writes: a crash or kill at any moment leaves either the old or the new content.
#pragma once

#include <optional>
#include <string>

namespace engine {

// Writes `content` to a temporary file beside `path`, syncs it, renames it over `path` and syncs
// the folder. Returns false (and logs the file and the reason) when any step fails; the old file
// is then untouched.
bool WriteFileAtomically(const std::string& path, const std::string& content);

// The whole file, or nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);

bool FileExists(const std::string& path);

}  // namespace engine
