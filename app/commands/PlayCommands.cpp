/*
 * Turns command-line text into replay steps, shots and booster counts, and drives a headless
 * session with them. The list parsers share one contract: the first bad entry puts one line in
 * `error` and nothing is returned, so a list is never half accepted. For a level, both run
 * functions load it first, then set tutorials and boosters, then build the session, play it and
 * print one report line. An endless game needs no level and skips that setup. The exit code tells
 * only whether the level could be loaded; a lost game still returns 0.
 */
#include "app/commands/PlayCommands.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/session/Autoplay.h"
#include "app/session/PlaySession.h"
#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Files.h"
#include "persistence/Keys.h"

namespace {

// Blank text makes both searches return npos, and substr(npos) would throw, so that case is
// answered first.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// The report's lantern names, by lantern number.
constexpr const char* LANTERN_KEYS[] = {"red", "blue", "green", "yellow"};

// One line of JSON; the members come out sorted by name. An endless game has no stars, kids or
// shot count: it reports the rows its board made.
std::string ReportJson(const SessionReport& report,
                       const Autoplay::BoostersUsed* boosters = nullptr) {
    nlohmann::json j;
    if (boosters) j["boosters"] = *boosters;
    if (report.endless) {
        j["result"] = report.result;
        j["score"] = report.score;
        j["frames"] = report.frames;
        j["rows"] = report.rows;
        return j.dump();
    }
    j["result"] = report.result;
    j["score"] = report.score;
    j["stars"] = report.stars;
    j["kids"] = {{"rescued", report.kidsRescued}, {"target", report.kidsTarget}};
    j["shotsLeft"] = report.shotsLeft;
    j["frames"] = report.frames;
    // Only a session that used a lantern says so, so that every other report stays as it was.
    for (size_t i = 0; i < report.lanternUses.size(); ++i)
        if (report.lanternUses[i] > 0) j["lanterns"][LANTERN_KEYS[i]] = report.lanternUses[i];
    if (report.cells) {
        // Starting from an array rather than a default null makes a board without cells print
        // `[]`.
        nlohmann::json cells = nlohmann::json::array();
        for (const SessionCell& c : *report.cells)
            cells.push_back({{"x", c.x},
                             {"y", c.y},
                             {"id", c.id},
                             {"sub", c.sub},
                             {"data", c.data},
                             {"effect", c.effect}});
        j["cells"] = cells;
    }
    return j.dump();
}

}  // namespace

namespace {

// An angle of a shot: degrees strictly between 0 and 180, the whole text a number.
bool ParseAngle(const std::string& t, double& v) {
    // from_chars stops at the first character it cannot use, so "90deg" reads as 90 and is refused
    // only because `ptr` is short of the end. It also accepts "inf" and "nan", hence the isfinite
    // test. `v` may have been overwritten even when the result is false.
    const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    return !t.empty() && ec == std::errc() && ptr == t.data() + t.size() && std::isfinite(v) &&
           v > 0 && v < 180;
}

// Splits a comma list into trimmed entries (a trailing comma adds none).
std::vector<std::string> Entries(const std::string& text) {
    // Empty text gives no entries at all, while "90,,75" gives three with an empty one in the
    // middle, which the callers then refuse. The callers must look at the raw text to notice a
    // trailing comma.
    std::vector<std::string> entries;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) entries.push_back(Trim(part));
    return entries;
}

// The lantern names of a step, by colour, and the boosters a step may use.
constexpr std::pair<const char*, int> LANTERN_NAMES[] = {
    {"red", 1}, {"blue", 0}, {"green", 3}, {"yellow", 2}};
// ParseStep, StepListText and StepForms all read these two tables, so a name added here is parsed,
// written back and listed in the error text together. ParseGiveList takes its names from
// Keys::BOOSTER_COUNTS instead.
constexpr std::pair<const char*, Configurations::BoosterItem> BOOSTER_NAMES[] = {
    {"rainbow", Configurations::RAINBOW},
    {"superaim", Configurations::SUPERAIM},
    {"superswap", Configurations::SUPERSWAP},
    {"dragonegg", Configurations::DRAGONEGG},
    {"antibadboon", Configurations::ANTI_BADBOON},
    {"antideath", Configurations::ANTI_DEATH},
    {"antilaterndrain", Configurations::ANTI_LATERNDRAIN}};

// Joins the table names with "|", so the message reads lantern:red|blue|green|yellow.
std::string StepForms() {
    std::string lanterns, boosters;
    for (const auto& [name, colour] : LANTERN_NAMES)
        lanterns += (lanterns.empty() ? "" : "|") + std::string(name);
    for (const auto& [name, item] : BOOSTER_NAMES)
        boosters += (boosters.empty() ? "" : "|") + std::string(name);
    return "expected an angle in degrees between 0 and 180 exclusive, swap, lantern:" + lanterns +
           " or booster:" + boosters + ", separated by commas, for example 90,lantern:red,75";
}

// Tries the fixed word, then the two prefixed forms, then an angle. An unknown name such as
// "lantern:pink" falls through both loops and fails as an angle, which gives none. Matching is
// exact: "Swap" and "lantern: red" are refused.
std::optional<ReplayStep> ParseStep(const std::string& t) {
    ReplayStep step;
    if (t == "swap") {
        step.kind = ReplayStep::Kind::Swap;
        return step;
    }
    // With no colon, npos as the length makes `head` the whole text and leaves `name` empty, so a
    // bare "lantern" matches no table entry.
    const auto colon = t.find(':');
    const std::string head = t.substr(0, colon),
                      name = colon == std::string::npos ? "" : t.substr(colon + 1);
    if (head == "lantern")
        for (const auto& [n, colour] : LANTERN_NAMES)
            if (name == n) {
                step.kind = ReplayStep::Kind::Lantern;
                step.colour = colour;
                return step;
            }
    if (head == "booster")
        for (const auto& [n, item] : BOOSTER_NAMES)
            if (name == n) {
                step.kind = ReplayStep::Kind::Booster;
                step.booster = item;
                return step;
            }
    // The kind is still the default Shot here, because the branches that change it return at once.
    if (ParseAngle(t, step.angle)) return step;
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<double>> ParseShotList(const std::string& text, std::string& error) {
    std::vector<double> shots;
    const std::vector<std::string> entries = Entries(text);
    for (size_t i = 0; i < entries.size(); ++i) {
        double v = 0;
        // Positions in the message count from 1: "90,200" is reported as value 2 ("200").
        if (!ParseAngle(entries[i], v)) {
            error = "--shots: value " + std::to_string(i + 1) + " (\"" + entries[i] +
                    "\") is not an angle; expected degrees between 0 and 180 exclusive, "
                    "separated by commas, for example 90,75.5,120";
            return std::nullopt;
        }
        shots.push_back(v);
    }
    // Entries drops a trailing comma, so "90,75," arrives here as two good shots and is refused by
    // looking at the raw text. The emptiness test must come before back().
    if (shots.empty() || (!text.empty() && text.back() == ',')) {
        error =
            "--shots: expected at least one angle in degrees between 0 and 180 exclusive, "
            "separated by commas, for example 90,75.5,120";
        return std::nullopt;
    }
    return shots;
}

std::optional<std::vector<ReplayStep>> ParseStepList(const std::string& text, std::string& error) {
    std::vector<ReplayStep> steps;
    std::vector<std::string> entries = Entries(text);
    // A trailing comma becomes an empty entry so that the loop reports it by position: "90,swap,"
    // fails at entry 3. Having entries implies that `text` is not empty, so back() is valid.
    if (!entries.empty() && text.back() == ',') entries.push_back("");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::optional<ReplayStep> step = ParseStep(entries[i]);
        if (!step) {
            error = "--steps: entry " + std::to_string(i + 1) + " (\"" + entries[i] +
                    "\") is not a step; " + StepForms();
            return std::nullopt;
        }
        steps.push_back(*step);
    }
    if (steps.empty()) {
        error = "--steps: expected at least one step; " + StepForms();
        return std::nullopt;
    }
    return steps;
}

// Each step must have a lantern colour or booster found in the tables; otherwise its entry stays
// empty, and ParseStepList does not accept an empty entry.
std::string StepListText(const std::vector<ReplayStep>& steps) {
    std::string out;
    for (const ReplayStep& step : steps) {
        std::string entry;
        if (step.kind == ReplayStep::Kind::Swap) entry = "swap";
        for (const auto& [name, colour] : LANTERN_NAMES)
            if (step.kind == ReplayStep::Kind::Lantern && step.colour == colour)
                entry = "lantern:" + std::string(name);
        for (const auto& [name, item] : BOOSTER_NAMES)
            if (step.kind == ReplayStep::Kind::Booster && step.booster == item)
                entry = "booster:" + std::string(name);
        if (step.kind == ReplayStep::Kind::Shot) {
            char buffer[32];
            // Without a precision, to_chars writes the shortest text that reads back as the same
            // double, at most 24 characters, so a stored angle replays exactly. It adds no
            // terminator, so the end comes from `r.ptr`.
            const auto r = std::to_chars(buffer, buffer + sizeof buffer, step.angle);
            entry.assign(buffer, r.ptr);
        }
        out += (out.empty() ? "" : ",") + entry;
    }
    return out;
}

std::vector<ReplayStep> StepsFromShots(const std::vector<double>& shots,
                                       const std::vector<int>& swapBefore) {
    std::vector<ReplayStep> steps;
    for (size_t i = 0; i < shots.size(); ++i) {
        const int number = static_cast<int>(i) + 1;
        // Shots 90 and 75 with swapBefore {2} become 90, swap, 75. A number listed twice still
        // gives one swap, and a number past the last shot has no effect.
        if (std::find(swapBefore.begin(), swapBefore.end(), number) != swapBefore.end())
            steps.push_back({ReplayStep::Kind::Swap});
        steps.push_back({ReplayStep::Kind::Shot, shots[i]});
    }
    return steps;
}

std::optional<BoosterCounts> ParseGiveList(const std::string& text, std::string& error) {
    const std::string expected =
        "expected booster=count pairs separated by commas, for example rainbow=2,antideath=1, "
        "with boosters rainbow, superaim, superswap, dragonegg, antibadboon, antideath, "
        "antilaterndrain and counts from 0 to 999";
    BoosterCounts counts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
        const std::string t = Trim(part);
        const auto eq = t.find('=');
        // An entry without "=" keeps its whole text as the name and gets an empty value, so a
        // plain "rainbow" is reported as not a count.
        const std::string name = Trim(t.substr(0, eq));
        const std::string value = eq == std::string::npos ? "" : Trim(t.substr(eq + 1));
        // The table size stands for "not found". A found index is cast to BoosterItem below, so
        // the order of Keys::BOOSTER_COUNTS must match that enum.
        size_t index = Keys::BOOSTER_COUNTS.size();
        for (size_t i = 0; i < Keys::BOOSTER_COUNTS.size(); ++i)
            if (Keys::BOOSTER_COUNTS[i].name == name) index = i;
        int n = -1;
        const auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
        // Zero is a valid count. "-1" and "1000" parse as numbers but fail the range, and "2x"
        // fails because text is left over.
        const bool number = !value.empty() && ec == std::errc() &&
                            ptr == value.data() + value.size() && n >= 0 && n <= 999;
        // The cast happens before the index is checked; until then `item` is used only for the
        // comparison with earlier entries.
        const auto item = static_cast<Configurations::BoosterItem>(index);
        const bool repeated = std::any_of(counts.begin(), counts.end(),
                                          [&](const auto& c) { return c.first == item; });
        // An unknown name is reported before a repeat, and a repeat before a bad count:
        // "rainbow=1,rainbow=x" says "given twice".
        if (index == Keys::BOOSTER_COUNTS.size() || !number || repeated) {
            error = "--give: \"" + t + "\" is " +
                    (index == Keys::BOOSTER_COUNTS.size() ? "not a booster"
                     : repeated                           ? "given twice"
                                                          : "not a count") +
                    "; " + expected;
            return std::nullopt;
        }
        counts.emplace_back(item, n);
    }
    if (counts.empty() || (!text.empty() && text.back() == ',')) {
        error = "--give: " + expected;
        return std::nullopt;
    }
    return counts;
}

namespace {

// The numbered level, read once and played as the session's own copy: the scene's check and the
// board would each read and parse its file again. A level that cannot be played gets the
// loader's own line: the file and what is wrong with it.
std::optional<MapData> PlayableLevel(int level, std::ostream& err) {
    // Returns a copy, so the session can own its level while the catalogue keeps its entry. The
    // level's file is tried only while no catalogue is loaded; with one loaded, a level it lacks
    // is refused without a read.
    if (const MapData* known = GlobalData::FindLevel(level)) return *known;
    std::string error;
    MapData data;
    // A loaded catalogue has already logged why a level of its is missing.
    if (!GlobalData::DataLoaded && data.ReadLevel(level, error)) return data;
    err << "Level " << level << " cannot be played: " << error << "\n";
    return std::nullopt;
}

// Plays the steps of `o` in a session that has begun (or finished) and prints its report.
void PlayShots(PlaySession& session, const ReplayOptions& o, std::ostream& out) {
    // The session must have started before the first tap or shot. When `steps` is given, `shots`
    // and `swapBefore` are ignored.
    session.WaitForStart();
    const std::vector<ReplayStep> steps =
        o.steps.empty() ? StepsFromShots(o.shots, o.swapBefore) : o.steps;
    for (const ReplayStep& step : steps) {
        if (session.Finished()) break;
        if (step.kind == ReplayStep::Kind::Swap) {
            // A swap waits for the launcher to be ready, for at most 20000 frames; the finished
            // test ends the wait early when the game is over.
            session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); }, 20000);
            session.TapSwap();
        } else if (step.kind == ReplayStep::Kind::Lantern) {
            session.TapLantern(step.colour);
        } else if (step.kind == ReplayStep::Kind::Booster) {
            // The result is ignored, so a booster that is turned down does not stop the replay. A
            // shot that fails does, and the steps after it are dropped.
            session.UseBooster(step.booster);
        } else if (!session.PlayShot(static_cast<float>(step.angle))) {
            break;
        }
    }
    // A game that has ended runs on until it is finished before the report is taken. If the steps
    // ran out in mid-game, the report shows the game as it stands.
    if (session.Ended()) session.RunUntil([&] { return session.Finished(); }, 20000);
    out << ReportJson(session.Report(o.printCells)) << "\n";
}

}  // namespace

std::optional<MapData> LoadLevelFile(const std::string& path, std::ostream& err) {
    MapData data;
    std::string error;
    if (!data.LoadFromFile(path, error)) {
        err << error << "\n";
        return std::nullopt;
    }
    return data;
}

int RunReplay(const ReplayOptions& o, std::ostream& out, std::ostream& err) {
    if (o.endless) {
        PlaySession session(PlaySession::Endless{}, o.seed);
        PlayShots(session, o, out);
        return 0;
    }
    // The session gets a number even when a file supplies the level, so a file given without a
    // level number is played under number 1.
    const int level = o.level.value_or(1);
    std::optional<MapData> custom =
        o.levelFile.empty() ? PlayableLevel(level, err) : LoadLevelFile(o.levelFile, err);
    if (!custom) return 1;
    // Neither call takes a session: they set what the session is then built under, so they come
    // before it. They follow the load so that a level that fails to load changes neither.
    UseTutorials(o.tutorials);
    GiveBoosters(o.give);
    PlaySession session(level, o.seed, std::move(custom));
    PlayShots(session, o, out);
    return 0;
}

int RunAutoplay(const AutoplayOptions& o, std::ostream& out, std::ostream& err) {
    if (o.endless) {
        PlaySession session(PlaySession::Endless{}, o.seed);
        // An endless run uses only the seed and the frame limit from the options.
        Autoplay::PlayLevel(session, o.maxFrames);
        out << ReportJson(session.Report(false)) << "\n";
        return 0;
    }
    std::optional<MapData> custom =
        o.levelFile.empty() ? PlayableLevel(o.level, err) : LoadLevelFile(o.levelFile, err);
    if (!custom) return 1;
    UseTutorials(o.tutorials);
    GiveBoosters(o.give);
    PlaySession session(o.level, o.seed, std::move(custom));
    // Only a bot given boosters reports them, so that every other report stays as it was.
    Autoplay::BoostersUsed used;
    // The null argument means the bot's choices are not recorded. The result is not checked, so a
    // game cut off by the frame limit is reported too.
    Autoplay::PlayLevel(session, o.maxFrames, nullptr, o.lanterns, &used);
    out << ReportJson(session.Report(o.printBoard), o.give.empty() ? nullptr : &used) << "\n";
    return 0;
}
