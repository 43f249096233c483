#include "app/commands/StoredReplay.h"

#include <charconv>
#include <sstream>

#include "data/MapData.h"

namespace {

std::string Join(const std::vector<double>& values) {
    std::string out;
    for (double v : values) {
        char buffer[32];
        const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
        out += (out.empty() ? "" : ",") + std::string(buffer, r.ptr);
    }
    return out;
}

std::string Join(const std::vector<int>& values) {
    std::string out;
    for (int v : values) out += (out.empty() ? "" : ",") + std::to_string(v);
    return out;
}

template <class T>
bool Number(const std::string& text, T& value) {
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

bool Numbers(const std::string& text, std::vector<int>& values) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        int v = 0;
        if (!Number(part, v)) return false;
        values.push_back(v);
    }
    return true;
}

}  // namespace

ReplayOptions StoredReplay::Options() const {
    ReplayOptions o;
    o.level = level;
    o.seed = seed;
    o.shots = shots;
    o.swapBefore = swapBefore;
    o.printCells = false;
    return o;
}

std::string StoredReplay::Text() const {
    std::string out = "level " + std::to_string(level) + "\nseed " + std::to_string(seed) +
                      "\nshots " + Join(shots) + "\n";
    if (!swapBefore.empty()) out += "swap-before " + Join(swapBefore) + "\n";
    out += "score " + std::to_string(score) + "\nstars " + std::to_string(stars) + "\n";
    return out;
}

std::optional<StoredReplay> StoredReplay::Parse(const std::string& text, std::string& error) {
    StoredReplay r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool hasLevel = false, hasShots = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        bool ok = true;
        if (key == "level")
            ok = hasLevel = Number(value, r.level);
        else if (key == "seed")
            ok = Number(value, r.seed);
        else if (key == "score")
            ok = Number(value, r.score);
        else if (key == "stars")
            ok = Number(value, r.stars);
        else if (key == "swap-before")
            ok = Numbers(value, r.swapBefore);
        else if (key == "shots") {
            std::string shotError;
            auto shots = ParseShotList(value, shotError);
            ok = hasShots = shots.has_value();
            if (shots) r.shots = *shots;
        } else
            ok = false;
        if (!ok) {
            error = "line " + std::to_string(number) + ": \"" + line +
                    "\" (expected level, seed, shots, swap-before, score or stars and its value)";
            return std::nullopt;
        }
    }
    if (!hasLevel || !hasShots) {
        error = "expected a level and its shots";
        return std::nullopt;
    }
    return r;
}

std::string StoredReplay::PathFor(const std::string& assets, int level) {
    std::string name = MapData::LevelResourceName(level);
    name = name.substr(name.rfind('/') + 1);
    return assets + "/levels/replays/" + name + ".txt";
}
