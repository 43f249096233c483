/*
 * Turns the comma-separated text of the level plan into rows, and rows back into text. Read loads
 * a file and passes its text to Parse, which splits each line and has ParseRow convert and check
 * the fields. A bad field throws a RowError, which Parse catches and turns into a message with the
 * line number. Write goes the other way, through Text and RowText. The header line, ParseRow and
 * RowText share one field order, so a new column has to change all three and the expected field
 * count.
 */
#include "tools/levelgen/LevelPlan.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "data/BubbleIDs.h"

namespace LevelPlan {
namespace {

// Has to start with "world,", the prefix by which Parse knows the header line and skips it.
const char* const kHeader =
    "world,level,intro,pattern,colours,rows,shots,kids,kinds,fills,forced,cannons,random,gifts,"
    "target,seed,stars";

// getline gives no last part when the text ends in the separator, so it is added by hand: "a,b,"
// gives "a", "b" and "". Empty text gives no parts at all.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, by)) parts.push_back(part);
    if (!text.empty() && text.back() == by) parts.emplace_back();
    return parts;
}

// Space-separated words of a field; "-" and "" are none.
std::vector<std::string> Words(const std::string& field) {
    std::vector<std::string> words;
    for (const std::string& w : Split(field, ' '))
        if (!w.empty() && w != "-") words.push_back(w);
    return words;
}

// Thrown by the field readers below and caught in Parse, which adds the line number they don't
// know.
struct RowError {
    std::string what;
};

// The whole text must be the number: "12x" stops from_chars at the x, short of the end, and is
// refused, as is a value too large for int.
int Int(const std::string& text, const char* field) {
    int value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw RowError{std::string(field) + ": \"" + text + "\" is not a whole number"};
    return value;
}

float Float(const std::string& text, const char* field) {
    float value = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
        throw RowError{std::string(field) + ": \"" + text + "\" is not a number"};
    return value;
}

int Colour(const std::string& name, const char* field) {
    const int id = ColourOf(name);
    if (id < 0) throw RowError{std::string(field) + ": \"" + name + "\" is no colour"};
    return id;
}

// Empty text gives an empty list, but "red+" is refused, because Split adds an empty last name
// that is no colour.
std::vector<int> Colours(const std::string& joined, const char* field) {
    std::vector<int> ids;
    for (const std::string& c : Split(joined, '+')) ids.push_back(Colour(c, field));
    return ids;
}

std::string JoinColours(const std::vector<int>& ids) {
    std::string out;
    for (int id : ids) out += (out.empty() ? "" : "+") + ColourName(id);
    return out;
}

std::string FloatText(float value) {
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, r.ptr);
}

bool IsPrize(const std::string& p) {
    static const std::vector<std::string> prizes = {"fire",   "water",   "vine", "sun", "plus",
                                                    "filler", "badboon", "blue", "red", "yellow",
                                                    "green",  "purple",  "pink"};
    return std::find(prizes.begin(), prizes.end(), p) != prizes.end();
}

// Fields are taken by position, and the first bad one ends the row with a RowError. The pattern is
// stored unchecked; LevelDesign::Build refuses an unknown one.
PlanRow ParseRow(const std::vector<std::string>& f) {
    if (f.size() != 17) throw RowError{"expected 17 fields, found " + std::to_string(f.size())};
    PlanRow row;
    row.world = Int(f[0], "world");
    row.place = Int(f[1], "level");
    // These limits keep Level() within 1 to 300: world 3, level 7 is 27, and world 30, level 10 is
    // 300.
    if (row.world < 1 || row.world > 30 || row.place < 1 || row.place > 10)
        throw RowError{"world 1-30 and level 1-10 expected"};
    row.intro = f[2].empty() ? "-" : f[2];
    row.pattern = f[3];
    row.colours = Int(f[4], "colours");
    if (row.colours < 1 || row.colours > 6) throw RowError{"colours: 1 to 6 expected"};
    row.rows = Int(f[5], "rows");
    if (row.rows < 3 || row.rows > 15 || row.rows % 2 == 0)
        throw RowError{"rows: an odd number from 3 to 15 expected"};
    row.shots = Int(f[6], "shots");
    row.kids = Int(f[7], "kids");
    if (row.kids < 1) throw RowError{"kids: at least one expected"};
    for (const std::string& w : Words(f[8])) {
        // A kind without a count means one, so "metal" and "metal:1" read the same. If a kind is
        // named twice, the later count stays.
        const auto colon = w.find(':');
        const std::string name = w.substr(0, colon);
        if (std::find(KindNames().begin(), KindNames().end(), name) == KindNames().end())
            throw RowError{"kinds: \"" + name + "\" is no kind the generator places"};
        row.kinds[name] = colon == std::string::npos ? 1 : Int(w.substr(colon + 1), "kinds");
    }
    for (const std::string& w : Words(f[9])) {
        const auto colon = w.find(':');
        const auto& names = LanternNames();
        // The position of the name in LanternNames is the index into fills, so "yellow:0.5" sets
        // fills[2]. Unlike a kind's count, the step can't be left out.
        const auto it = std::find(names.begin(), names.end(), w.substr(0, colon));
        if (it == names.end() || colon == std::string::npos)
            throw RowError{"fills: \"" + w + "\" is not lantern:step"};
        row.fills[static_cast<size_t>(it - names.begin())] = Float(w.substr(colon + 1), "fills");
    }
    const auto forced = Words(f[10]);
    for (size_t i = 0; i < forced.size() && i < 2; ++i) row.forced[i] = Colour(forced[i], "forced");
    for (const std::string& w : Words(f[11])) {
        const auto parts = Split(w, '/');
        if (parts.size() != 3) throw RowError{"cannons: \"" + w + "\" is not range/freq/colours"};
        row.cannons.push_back(
            {Int(parts[0], "cannons"), Int(parts[1], "cannons"), Colours(parts[2], "cannons")});
    }
    if (row.cannons.size() > 6) throw RowError{"cannons: at most six"};
    for (const std::string& w : Words(f[12])) row.randomSets.push_back(Colours(w, "random"));
    const auto sections = Words(f[13]);
    if (sections.size() > 4) throw RowError{"gifts: at most four sections"};
    for (size_t i = 0; i < sections.size(); ++i)
        for (const std::string& p : Split(sections[i], '+')) {
            if (!IsPrize(p)) throw RowError{"gifts: \"" + p + "\" is no prize"};
            row.gifts[i].push_back(p);
        }
    row.target = Int(f[14], "target");
    row.seed = static_cast<unsigned>(Int(f[15], "seed"));
    const auto stars = Words(f[16]);
    // All or nothing: three scores fill the optional, none leaves it empty, and any other number
    // is an error.
    if (stars.size() == 3)
        row.stars = std::array<int, 3>{Int(stars[0], "stars"), Int(stars[1], "stars"),
                                       Int(stars[2], "stars")};
    else if (!stars.empty())
        throw RowError{"stars: three scores or - expected"};
    return row;
}

std::string RowText(const PlanRow& r) {
    std::string kinds, fills, cannons, random, gifts, forced, stars;
    // The map gives the kinds in alphabetical order and the count is always written, so a
    // hand-written "spike metal:2" comes out as "metal:2 spike:1".
    for (const auto& [name, count] : r.kinds)
        kinds += (kinds.empty() ? "" : " ") + name + ":" + std::to_string(count);
    for (size_t i = 0; i < 4; ++i)
        if (r.fills[i] > 0)
            fills += (fills.empty() ? "" : " ") + std::string(LanternNames()[i]) + ":" +
                     FloatText(r.fills[i]);
    for (const CannonPlan& c : r.cannons)
        cannons += (cannons.empty() ? "" : " ") + std::to_string(c.range) + "/" +
                   std::to_string(c.freq) + "/" + JoinColours(c.colours);
    for (const auto& set : r.randomSets) random += (random.empty() ? "" : " ") + JoinColours(set);
    size_t lastGift = 0;
    for (size_t i = 0; i < 4; ++i)
        if (!r.gifts[i].empty()) lastGift = i + 1;
    for (size_t i = 0; i < lastGift; ++i) {
        std::string section;
        for (const std::string& p : r.gifts[i]) section += (section.empty() ? "" : "+") + p;
        gifts += (i ? " " : "") + (section.empty() ? "-" : section);
    }
    // -1 has to be left out: ColourName would turn it into "none", which ColourOf does not accept.
    for (int c : r.forced)
        if (c >= 0) forced += (forced.empty() ? "" : " ") + ColourName(c);
    if (r.stars)
        stars = std::to_string((*r.stars)[0]) + " " + std::to_string((*r.stars)[1]) + " " +
                std::to_string((*r.stars)[2]);
    auto orDash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
    // Nothing is quoted, so intro and pattern must hold no comma: it would make an 18th field and
    // ParseRow would refuse the row.
    return std::to_string(r.world) + "," + std::to_string(r.place) + "," + r.intro + "," +
           r.pattern + "," + std::to_string(r.colours) + "," + std::to_string(r.rows) + "," +
           std::to_string(r.shots) + "," + std::to_string(r.kids) + "," + orDash(kinds) + "," +
           orDash(fills) + "," + orDash(forced) + "," + orDash(cannons) + "," + orDash(random) +
           "," + orDash(gifts) + "," + std::to_string(r.target) + "," + std::to_string(r.seed) +
           "," + orDash(stars);
}

}  // namespace

// ParseRow accepts only these names, so a new kind has to be added here before a plan row can use
// it.
const std::vector<std::string>& KindNames() {
    static const std::vector<std::string> names = {
        "metal",  "frozen", "spike", "death", "bumper", "lock",    "smoke",
        "cannon", "cloud",  "gift",  "drain", "filler", "badboon", "plus",
        "morph",  "fire",   "water", "vine",  "sun",    "rainbow", "random"};
    return names;
}

// ParseRow and RowText match fills to names by position here, so a moved name would put its step
// in another lantern's slot.
const std::array<const char*, 4>& LanternNames() {
    static const std::array<const char*, 4> names = {"blue", "red", "yellow", "green"};
    return names;
}

int ColourOf(const std::string& name) {
    if (name == "blue") return BubbleIDs::BLUE;
    if (name == "red") return BubbleIDs::RED;
    if (name == "yellow") return BubbleIDs::YELLOW;
    if (name == "green") return BubbleIDs::GREEN;
    if (name == "purple") return BubbleIDs::PURPLE;
    if (name == "pink") return BubbleIDs::PINK;
    return -1;
}

// The reverse of ColourOf, so a new colour needs an entry in both. A row written with "none" would
// be refused on reading.
std::string ColourName(int id) {
    switch (id) {
        case BubbleIDs::BLUE:
            return "blue";
        case BubbleIDs::RED:
            return "red";
        case BubbleIDs::YELLOW:
            return "yellow";
        case BubbleIDs::GREEN:
            return "green";
        case BubbleIDs::PURPLE:
            return "purple";
        case BubbleIDs::PINK:
            return "pink";
        default:
            return "none";
    }
}

// The first bad row ends the reading and discards the good rows before it. Text without rows gives
// an empty list, not an error.
std::optional<std::vector<PlanRow>> Parse(const std::string& text, std::string& error) {
    std::vector<PlanRow> rows;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before the skip, so comments, blank lines and the header count too and the
        // number matches the file.
        ++number;
        if (line.empty() || line[0] == '#' || line.rfind("world,", 0) == 0) continue;
        try {
            rows.push_back(ParseRow(Split(line, ',')));
        } catch (const RowError& e) {
            error = "line " + std::to_string(number) + ": " + e.what;
            return std::nullopt;
        }
    }
    return rows;
}

std::optional<std::vector<PlanRow>> Read(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto rows = Parse(text.str(), error);
    if (!rows) error = path + ": " + error;
    return rows;
}

// Comments added to the plan by hand are not kept in the rows, so reading a plan and writing it
// back leaves only the fixed ones here.
std::string Text(const std::vector<PlanRow>& rows) {
    std::string out =
        "# The level plan: one row per level, read by lantern-levelgen (see README, Tools).\n"
        "# kinds: name:count; fills: lantern:step; cannons: range/freq/colour+colour;\n"
        "# random: one colour+colour set per random identifier; gifts: prize+prize per gift\n"
        "# kind 65-68; target: the bot's aimed win rate in percent; stars: measured by\n"
        "# lantern-certify.\n";
    out += kHeader;
    out += "\n";
    for (const PlanRow& r : rows) out += RowText(r) + "\n";
    return out;
}

bool Write(const std::string& path, const std::vector<PlanRow>& rows, std::string& error) {
    std::ofstream out(path, std::ios::trunc);
    out << Text(rows);
    if (!out) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace LevelPlan
