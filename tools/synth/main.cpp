// lantern-synth: renders every sound recipe to assets/sounds/<name>.ogg and writes the list
// sounds.txt beside them; with --check it only tells which files are out of date.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>

#include "audio/SoundBank.h"
#include "engine/Files.h"
#include "tools/synth/OggFile.h"
#include "tools/synth/Recipes.h"

namespace {

int Usage() {
    std::cerr << "usage: lantern-synth [--check] [--only NAME] DIR\n"
                 "  renders the game's sounds into DIR (assets/sounds) and writes DIR/sounds.txt\n";
    return 2;
}

std::map<std::string, SoundEntry> ReadList(const std::string& path) {
    std::map<std::string, SoundEntry> byName;
    if (auto text = engine::ReadWholeFile(path))
        for (auto& e : SoundBank::Parse(*text, path)) byName[e.name] = e;
    return byName;
}

}  // namespace

int main(int argc, char** argv) {
    bool check = false;
    std::string only, dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--check")
            check = true;
        else if (arg == "--only" && i + 1 < argc)
            only = argv[++i];
        else if (!arg.empty() && arg[0] != '-' && dir.empty())
            dir = arg;
        else
            return Usage();
    }
    if (dir.empty() || !std::filesystem::is_directory(dir)) {
        std::cerr << "lantern-synth: "
                  << (dir.empty() ? "no folder given" : dir + " is not a folder")
                  << " (expected the sounds folder, assets/sounds)\n";
        return 2;
    }
    const std::string listPath = dir + "/sounds.txt";
    auto list = ReadList(listPath);
    int stale = 0;
    std::string out = "# name file seconds peak hash: written by lantern-synth, do not edit\n";
    for (const auto& recipe : synth::Recipes()) {
        const bool chosen = only.empty() || only == recipe.name;
        auto known = list.find(recipe.name);
        if (!chosen) {
            if (known != list.end()) out += SoundBank::Format(known->second) + "\n";
            continue;
        }
        const synth::Buffer samples = recipe.render();
        const uint64_t hash = synth::PcmHash(synth::ToPcm16(samples));
        const std::string file = recipe.name + ".ogg";
        if (check) {
            const bool fresh = known != list.end() && known->second.hash == hash &&
                               std::filesystem::exists(dir + "/" + file);
            if (!fresh) {
                std::cout << recipe.name << ": out of date\n";
                ++stale;
            }
            continue;
        }
        if (auto error = synth::WriteOgg(dir + "/" + file, samples)) {
            std::cerr << "lantern-synth: " << *error << "\n";
            return 1;
        }
        const auto decoded = synth::ReadOgg(dir + "/" + file);
        if (!decoded) {
            std::cerr << "lantern-synth: " << dir << "/" << file << " does not decode\n";
            return 1;
        }
        float peak = 0;
        for (float s : *decoded) peak = std::max(peak, std::abs(s));
        SoundEntry e{recipe.name, file,
                     static_cast<float>(decoded->size()) / static_cast<float>(synth::kRate), peak,
                     hash};
        out += SoundBank::Format(e) + "\n";
        std::printf("%-16s %6.2f s  peak %.3f  %6ju bytes\n", recipe.name.c_str(), e.seconds,
                    static_cast<double>(peak),
                    static_cast<uintmax_t>(std::filesystem::file_size(dir + "/" + file)));
    }
    if (check) {
        if (stale) std::cout << stale << " sound(s) out of date: run lantern-synth " << dir << "\n";
        return stale ? 1 : 0;
    }
    return engine::WriteFileAtomically(listPath, out) ? 0 : 1;
}
