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

namespace {

std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    const auto e = s.find_last_not_of(" \t");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// One line of JSON; the members come out sorted by name. An endless game has no stars, kids or
// shot count: it reports the rows its board made.
std::string ReportJson(const SessionReport& report) {
    nlohmann::json j;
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
    if (report.cells) {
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

std::optional<std::vector<double>> ParseShotList(const std::string& text, std::string& error) {
    std::vector<double> shots;
    std::stringstream in(text);
    std::string part;
    int index = 0;
    while (std::getline(in, part, ',')) {
        ++index;
        const std::string t = Trim(part);
        double v = 0;
        const auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (t.empty() || ec != std::errc() || ptr != t.data() + t.size() || !std::isfinite(v) ||
            v <= 0 || v >= 180) {
            error = "--shots: value " + std::to_string(index) + " (\"" + t +
                    "\") is not an angle; expected degrees between 0 and 180 exclusive, "
                    "separated by commas, for example 90,75.5,120";
            return std::nullopt;
        }
        shots.push_back(v);
    }
    if (shots.empty() || (!text.empty() && text.back() == ',')) {
        error =
            "--shots: expected at least one angle in degrees between 0 and 180 exclusive, "
            "separated by commas, for example 90,75.5,120";
        return std::nullopt;
    }
    return shots;
}

namespace {

// A level that cannot be played gets the loader's own line: the file and what is wrong with it.
bool LevelIsPlayable(int level, std::ostream& err) {
    std::string error;
    if (GlobalData::IsLevelPlayable(level, &error)) return true;
    err << "Level " << level << " cannot be played: " << error << "\n";
    return false;
}

// Plays the shots of `o` in a session that has begun (or finished) and prints its report.
void PlayShots(PlaySession& session, const ReplayOptions& o, std::ostream& out) {
    session.WaitForStart();
    for (size_t i = 0; i < o.shots.size() && !session.Finished(); ++i) {
        const int number = static_cast<int>(i) + 1;
        if (std::find(o.swapBefore.begin(), o.swapBefore.end(), number) != o.swapBefore.end()) {
            session.RunUntil([&] { return session.ReadyForShot() || session.Finished(); }, 20000);
            session.TapSwap();
        }
        if (!session.PlayShot(static_cast<float>(o.shots[i]))) break;
    }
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
    std::optional<MapData> custom;
    if (!o.levelFile.empty()) {
        custom = LoadLevelFile(o.levelFile, err);
        if (!custom) return 1;
    }
    const int level = o.level.value_or(1);
    if (!custom && !LevelIsPlayable(level, err)) return 1;
    PlaySession session(level, o.seed, std::move(custom));
    PlayShots(session, o, out);
    return 0;
}

int RunAutoplay(const AutoplayOptions& o, std::ostream& out, std::ostream& err) {
    if (o.endless) {
        PlaySession session(PlaySession::Endless{}, o.seed);
        Autoplay::PlayLevel(session, o.maxFrames);
        out << ReportJson(session.Report(false)) << "\n";
        return 0;
    }
    std::optional<MapData> custom;
    if (!o.levelFile.empty()) {
        custom = LoadLevelFile(o.levelFile, err);
        if (!custom) return 1;
    } else if (!LevelIsPlayable(o.level, err)) {
        return 1;
    }
    PlaySession session(o.level, o.seed, std::move(custom));
    Autoplay::PlayLevel(session, o.maxFrames);
    out << ReportJson(session.Report(o.printBoard)) << "\n";
    return 0;
}
