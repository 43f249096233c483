// A data folder of this fuzzing process's own: fork jobs run side by side, and each removes its
// folder when it ends so that long campaigns leave nothing behind.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& FuzzScratchFolder(const char* prefix) {
    static std::string folder;
    if (!folder.empty()) return folder;
    folder =
        (std::filesystem::temp_directory_path() / (prefix + std::to_string(::getpid()))).string();
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    });
    return folder;
}
