/*
 * Converts a stored replay to and from its text, and into options for RunReplay. Text and Parse
 * must stay in step: each line is a key, one space and a value, and the steps line goes through
 * StepListText and ParseStepList.
 */
#include "app/commands/StoredReplay.h"

#include <charconv>
#include <sstream>

#include "data/MapData.h"

namespace {

template <class T>
bool Number(const std::string& text, T& value) {
    // The whole text must be the number, so "25x", "+7" and a value too large for T are refused.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

}  // namespace

ReplayOptions StoredReplay::Options() const {
    ReplayOptions o;
    o.level = level;
    o.seed = seed;
    o.steps = steps;
    o.tutorials = tutorials;
    o.printCells = false;
    return o;
}

std::string StoredReplay::Text() const {
    // The tutorials line is written only when they are off, and Parse accepts no other value for
    // it.
    return "level " + std::to_string(level) + "\nseed " + std::to_string(seed) + "\nsteps " +
           StepListText(steps) + "\nscore " + std::to_string(score) + "\nstars " +
           std::to_string(stars) + "\n" + (tutorials ? "" : "tutorials off\n");
}

std::optional<StoredReplay> StoredReplay::Parse(const std::string& text, std::string& error) {
    StoredReplay r;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    bool hasLevel = false, hasSteps = false;
    while (std::getline(in, line)) {
        ++number;
        if (line.empty()) continue;
        const auto space = line.find(' ');
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
        // In the tutorials case the assignment inside the condition yields false, so its negation
        // keeps `ok` true; it runs only when the value is "off".
        bool ok = true;
        if (key == "level")
            ok = hasLevel = Number(value, r.level);
        else if (key == "seed")
            ok = Number(value, r.seed);
        else if (key == "score")
            ok = Number(value, r.score);
        else if (key == "stars")
            ok = Number(value, r.stars);
        else if (key == "tutorials")
            ok = value == "off" && !(r.tutorials = false);
        else if (key == "steps") {
            std::string stepError;
            auto steps = ParseStepList(value, stepError);
            ok = hasSteps = steps.has_value();
            if (steps) r.steps = *steps;
        } else
            ok = false;
        if (!ok) {
            error = "line " + std::to_string(number) + ": \"" + line +
                    "\" (expected level, seed, steps, score or stars and its value)";
            return std::nullopt;
        }
    }
    // Seed, score and stars may be left out and keep their defaults of 1, 0 and 0. Lines may come
    // in any order.
    if (!hasLevel || !hasSteps) {
        error = "expected a level and its steps";
        return std::nullopt;
    }
    return r;
}

std::string StoredReplay::PathFor(const std::string& assets, int level) {
    std::string name = MapData::LevelResourceName(level);
    // Keeps what follows the last slash; without one, npos + 1 wraps to 0 and the whole name
    // stays.
    name = name.substr(name.rfind('/') + 1);
    return assets + "/levels/replays/" + name + ".txt";
}
