/*
 * Reads the sound list into entries and registers each as a clip under its name. RegisterClips
 * finds and loads the list, Parse checks it line by line, and each file name is joined to the
 * list's own folder. Format writes an entry in the field order that Parse reads.
 */
#include "audio/SoundBank.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Log.h"

namespace SoundBank {

std::vector<SoundEntry> Parse(const std::string& text, const std::string& where) {
    std::vector<SoundEntry> out;
    std::istringstream lines(text);
    std::string line;
    // Skipped lines count too, since continue still runs the increment, so a warning gives the
    // line's true number.
    for (int number = 1; std::getline(lines, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        SoundEntry e;
        std::string hash;
        const bool read = static_cast<bool>(in >> e.name >> e.file >> e.seconds >> e.peak >> hash);
        // The file must be a bare name, because RegisterClips joins it straight onto the list's
        // folder.
        const bool safe =
            read && e.file.find('/') == std::string::npos && e.file.find("..") == std::string::npos;
        if (!safe || e.seconds <= 0 || e.peak <= 0 || e.peak > 1.5f) {
            engine::Log::Warning(where + " line " + std::to_string(number) +
                                 ": expected \"name file seconds peak hash\" with a file beside "
                                 "the list, a length above 0 and a peak in (0, 1.5]");
            continue;
        }
        e.hash = std::strtoull(hash.c_str(), nullptr, 16);
        out.push_back(std::move(e));
    }
    return out;
}

std::string Format(const SoundEntry& e) {
    char numbers[96];
    // Seconds of 2.7 and a peak of 0.5 become 2.700 and 0.5000.
    std::snprintf(numbers, sizeof numbers, "%.3f %.4f %016" PRIx64, static_cast<double>(e.seconds),
                  static_cast<double>(e.peak), e.hash);
    return e.name + " " + e.file + " " + numbers;
}

int RegisterClips() {
    const std::string assets = engine::Application::AssetsPath();
    int registered = 0;
    const std::string path = engine::Resources::ResolvePath(kListName);
    const auto text = path.empty() ? std::nullopt : engine::Resources::LoadText(kListName);
    if (!text) {
        engine::Log::Warning(std::string("No sound list at ") + assets + "/" + kListName +
                             ": the game plays no sounds");
        return 0;
    }
    // Keeps the slash, so a/sounds.txt gives a/; with no slash, npos + 1 wraps to 0 and the folder
    // is empty.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    for (const SoundEntry& e : Parse(*text, path)) {
        engine::AudioClipData clip;
        clip.name = e.name;
        clip.path = folder + e.file;
        clip.seconds = e.seconds;
        clip.peak = e.peak;
        engine::AudioClips::Register(std::move(clip));
        ++registered;
    }
    return registered;
}

}  // namespace SoundBank
