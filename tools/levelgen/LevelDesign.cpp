/*
 * Turns one plan row into a finished level: a pattern function decides which cells exist, a
 * palette colours them in bands, and placers then turn some coloured cells into kids, obstacles,
 * powers and gifts. Build runs the stages in a fixed order, because each works on what the earlier
 * ones left on the shared Board. All stages draw from one Dice, so the same plan row gives the
 * same level, and adding or moving a single draw changes everything decided after it. Symmetry
 * about the middle line comes from shapes that see only the distance from it, and from colouring
 * and picking cells in mirrored pairs. The result is written as text and read back through the
 * game's loader before it is returned.
 */
#include "tools/levelgen/LevelDesign.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>

#include "data/BubbleIDs.h"
#include "data/LevelWriter.h"

namespace LevelDesign {
namespace {

using namespace BubbleIDs;

// A small deterministic source of its own: the generator's output must not change when the
// game's random source does.
class Dice {
  public:
    // The constants are 64 bits wide, so the seed is widened before it is multiplied. Seed 0
    // leaves the first constant alone, which matters because an xorshift state of zero would stay
    // zero for good.
    explicit Dice(unsigned seed) : _state(0x9E3779B97F4A7C15ull ^ (seed * 0xBF58476D1CE4E5B9ull)) {}
    // One xorshift step. The lowest 16 bits of the state are dropped and the next 32 are returned.
    uint32_t Next() {
        _state ^= _state << 13;
        _state ^= _state >> 7;
        _state ^= _state << 17;
        return static_cast<uint32_t>(_state >> 16);
    }
    // With n of zero or less nothing is drawn, so such a call does not move the sequence on.
    int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint32_t>(n)); }
    // Uses 24 bits over 2^24, so the result lies from 0 up to but not including 1.
    double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }

  private:
    uint64_t _state;
};

// Even rows hold 12 cells, x from 0 to 11; odd rows hold 11, x from 0 to 10.
constexpr int COLS = 12;

// One board cell during design, addressed by its row from the ceiling (r = 0 is the ceiling row)
// and its column.
struct Cell {
    bool used = false;
    // Stays -1 until Colour fills it. Colour fills unused cells too, so a valid id does not mean
    // that the cell is on the board; `used` decides that.
    int id = -1;
    int sub = SUB_NONE;
    // Carries a second id where one is needed: the colour inside a chain, the colour a lock holds,
    // or the morph's own id.
    int data = -1;
    int shade = 0;  // palette index chosen by the colour pattern
};

// Cells lie row by row with 12 slots for each row. The twelfth slot of an odd row exists in memory
// but is never inside the board, so reading it gives an unused cell rather than one from the next
// row.
class Board {
  public:
    explicit Board(int rows) : _rows(rows), _cells(static_cast<size_t>(rows * COLS)) {}
    int rows() const { return _rows; }
    bool Inside(int x, int r) const {
        return r >= 0 && r < _rows && x >= 0 && x < (r % 2 ? COLS - 1 : COLS);
    }
    // Does no bounds check: call Inside or Used first when the coordinates may lie off the board.
    Cell& at(int x, int r) { return _cells[static_cast<size_t>(r * COLS + x)]; }
    const Cell& at(int x, int r) const { return _cells[static_cast<size_t>(r * COLS + x)]; }
    bool Used(int x, int r) const { return Inside(x, r) && at(x, r).used; }
    // The cell on the other side of the board's middle: odd rows are shifted half a pitch.
    static int Mirror(int x, int r) { return (r % 2 ? COLS - 2 : COLS - 1) - x; }
    // The middle line is at 5.5. Only odd rows have a cell on it (x = 5); in even rows the two
    // nearest cells are at 5 and 6.
    static double Px(int x, int r) { return x + (r % 2 ? 0.5 : 0.0); }
    static double Py(int r) { return r * 0.88; }
    std::vector<std::pair<int, int>> Neighbours(int x, int r) const {
        // The shift picks the two touching cells in the rows above and below. For x = 4 they are 3
        // and 4 when r is even, 4 and 5 when r is odd.
        const int s = r % 2;
        const std::pair<int, int> all[6] = {{x - 1, r}, {x - 1 + s, r - 1}, {x + s, r - 1},
                                            {x + 1, r}, {x + s, r + 1},     {x - 1 + s, r + 1}};
        std::vector<std::pair<int, int>> out;
        for (const auto& [nx, nr] : all)
            if (Inside(nx, nr)) out.push_back({nx, nr});
        return out;
    }

  private:
    int _rows;
    std::vector<Cell> _cells;
};

// ---- Patterns: which cells are part of the board, and the colour band of each -------------

struct Shape {
    // Both functions get u, the distance from the middle line, instead of x, which makes every
    // pattern symmetric. A band must not be negative, because Colour takes it modulo the palette
    // size and uses the result as an index.
    std::function<bool(double u, double py, int r)> inside;  // u: distance from the middle
    std::function<int(double u, double py, int r)> band;     // the colour pattern's band
};

// The lambdas capture by value because they outlive this call. An unknown name gives a Shape with
// empty functions, which Build reports as an error.
Shape PatternShape(const std::string& name, int rows) {
    const double depth = Board::Py(rows - 1);
    const auto bands = [](double, double, int r) { return r / 2; };
    if (name == "block") return {[](double, double, int) { return true; }, bands};
    // Only the last row has gaps. On an even row the cells at u = 0.5 and 1.5 stay, 2.5 goes, 3.5
    // and 4.5 stay and 5.5 goes, which gives the bottom edge teeth.
    if (name == "stripes")
        return {[rows](double u, double, int r) { return r < rows - 1 || std::fmod(u, 3.0) < 1.6; },
                [](double, double, int r) { return r; }};
    if (name == "pyramid")
        return {[rows](double u, double, int r) {
                    // The half width shrinks row by row but does not reach zero: with 9 rows the
                    // last one (r = 8) allows u up to 6.2 * 0.2 + 0.3 = 1.54, four cells.
                    return r == 0 || u <= 6.2 * (1.0 - double(r) / (rows + 1)) + 0.3;
                },
                bands};
    if (name == "towers")
        return {[rows](double u, double, int r) {
                    // Two full rows join the towers to the ceiling. Below them the middle tower is
                    // the longest, and the next ones outward end two and four rows earlier.
                    if (r <= 1) return true;
                    const double towers[] = {0.0, 3.5, 6.0};
                    const int lengths[] = {rows, rows - 2, rows - 4};
                    for (int i = 0; i < 3; ++i)
                        if (std::fabs(u - towers[i]) <= 1.0 && r < lengths[i]) return true;
                    return false;
                },
                [](double u, double, int r) { return int(std::lround(u / 3.0)) + r / 3; }};
    if (name == "ring") {
        // The shape is a solid disc; the rings come from the colour bands, one for each 1.4 of
        // distance from the centre. The radius is capped at 5.8, so on a tall board the disc no
        // longer reaches the top rows, and the narrow stem above the centre keeps it attached.
        const double cy = Board::Py(1) + (depth - Board::Py(1)) * 0.55;
        const double radius = std::min(5.8, (depth - Board::Py(1)) * 0.55 + 0.4);
        return {[cy, radius](double u, double py, int r) {
                    const double d = std::hypot(u, py - cy);
                    return r == 0 || d <= radius || (u <= 0.6 && py < cy);
                },
                [cy](double u, double py, int) { return int(std::hypot(u, py - cy) / 1.4); }};
    }
    if (name == "heart")
        return {[depth](double u, double py, int r) {
                    // The heart curve (X² + Y² - 1)³ - X²Y³ <= 0, with Y running from 1.15 at the
                    // ceiling to -1.05 in the last row. The max keeps a one-row board, whose depth
                    // is 0, from dividing by zero.
                    const double X = u / 5.4, Y = 1.15 - 2.2 * py / std::max(depth, 1.0);
                    const double a = X * X + Y * Y - 1.0;
                    return r == 0 || a * a * a - X * X * Y * Y * Y <= 0.0;
                },
                [depth](double u, double py, int) {
                    const double X = u / 5.4, Y = 1.15 - 2.35 * py / std::max(depth, 1.0);
                    return int((std::hypot(X, Y - 0.2)) * 3.2);
                }};
    if (name == "lantern")
        return {[rows, depth](double u, double py, int r) {
                    if (r == 0) return true;
                    if (r == 1 || r == rows - 2) return u <= 2.2;
                    if (r == rows - 1) return u <= 0.6;
                    // The body is an ellipse between the narrow rows at both ends. With 9 rows the
                    // depth is 7.04, so the centre is at 3.52 and the half height is 2.94.
                    const double cy = depth / 2, h = (depth - 2 * Board::Py(1)) / 2 + 0.3;
                    const double e = (u / 6.0) * (u / 6.0) + ((py - cy) / h) * ((py - cy) / h);
                    return e <= 1.0;
                },
                [rows](double, double, int r) { return r == 1 || r == rows - 2 ? 0 : 1 + r % 2; }};
    if (name == "diamond")
        return {[depth](double u, double py, int r) {
                    // A rhombus, centred a little below the middle of the board. The column with u
                    // <= 0.6 runs the full height and ties it to the ceiling row.
                    const double cy = depth / 2 + 0.4, h = depth / 2 + 0.2;
                    return r == 0 || u / 6.1 + std::fabs(py - cy) / h <= 1.0 || (u <= 0.6);
                },
                [depth](double u, double py, int) {
                    return int((u + std::fabs(py - depth / 2)) / 1.6);
                }};
    if (name == "wave")
        return {[rows](double u, double, int r) {
                    // The sine cuts between 0 and 4 rows off the bottom: most near u = 1.4, none
                    // near u = 4.3.
                    return r <= rows - 1 - 2.0 * (1.0 + std::sin(u * 1.1));
                },
                [](double u, double, int r) { return (r + int(u / 2.0)) / 2; }};
    if (name == "arch")
        return {[rows](double u, double, int r) {
                    // The sides from u = 3.6 outward keep their full height. Between them the
                    // depth grows with the square of u, from 30% of the height at the middle to
                    // about 58% at u = 3.5.
                    return r <= 1 || u >= 3.6 ||
                           r <= (rows - 1) * (0.3 + 0.7 * (u / 5.5) * (u / 5.5));
                },
                [](double u, double, int r) { return u >= 3.6 ? 2 + r / 3 : r / 2; }};
    if (name == "chevron")
        return {[rows](double u, double, int r) { return r <= (rows - 1) * (1.0 - 0.6 * u / 5.5); },
                [](double u, double, int r) { return (r + int(u)) / 2; }};
    if (name == "checker")
        return {[](double, double, int) { return true; },
                [](double u, double, int r) { return int(u / 2.0) + r / 2; }};
    if (name == "columns")
        return {[rows](double u, double, int r) { return r < rows - 1 - int(u) % 2 * 2; },
                [](double u, double, int) { return int(u / 1.5); }};
    if (name == "islands")
        return {[rows](double u, double, int r) {
                    // Row 1 is empty, so nothing below it touches the ceiling row. An island
                    // survives DropLoose only if PlaceClouds has put a cloud in it.
                    if (r == 0) return true;
                    if (r == 1) return false;
                    const bool middle = u <= 1.6, side = u >= 3.2 && u <= 5.8;
                    return (middle && r < rows) || (side && r < rows - 2);
                },
                [](double u, double, int r) { return int(u / 3.0) + r / 2; }};
    return {};
}

// ---- Picking cells ------------------------------------------------------------------------

using Spot = std::pair<int, int>;

// Takes up to `count` spots from `ranked` (best first), each with its mirror image when both
// are free and still wanted, so that the board keeps its symmetry. `take` marks a spot taken.
int TakeMirrored(const Board& board, const std::vector<Spot>& ranked, int count,
                 const std::function<bool(Spot)>& free, const std::function<void(Spot)>& take) {
    int taken = 0;
    for (const Spot& s : ranked) {
        if (taken >= count) break;
        // `free` is asked again for each spot as it comes up, so a spot already taken as an
        // earlier one's mirror image is skipped.
        if (!free(s)) continue;
        const Spot m{Board::Mirror(s.first, s.second), s.second};
        // The mirror image need not be in `ranked`; it only has to be free.
        if (m != s && count - taken >= 2 && free(m)) {
            take(s);
            take(m);
            // A spot stands alone only if it lies on the middle line or is the last one wanted. If
            // its mirror is not free while two or more are wanted, it is passed over, so the
            // result can be below `count`.
            taken += 2;
        } else if (m == s || count - taken == 1) {
            take(s);
            ++taken;
        }
        (void)board;
    }
    return taken;
}

// How many board cells lie straight below a cell (how deep it is buried from the front).
int Buried(const Board& b, int x, int r) {
    // Counts rows, not cells: a row adds at most one, and a gap on the way down does not end the
    // count. Zero means a cell at the front.
    int depth = 0;
    double px = Board::Px(x, r);
    for (int rr = r + 1; rr < b.rows(); ++rr) {
        const int xx = int(std::floor(px - (rr % 2 ? 0.5 : 0.0) + 0.25));
        if (b.Used(xx, rr) || b.Used(xx + (rr % 2 ? 0 : -1) + (rr % 2), rr)) ++depth;
    }
    return depth;
}

// A cell with any sub fails this test, which keeps later placements from overwriting a kid, a plus
// or a filler.
bool IsColour(const Cell& c) {
    return c.used && IsNormalID(c.id) && c.sub == SUB_NONE;
}

}  // namespace

// Must list the same names as PatternShape tests for; a name found only here makes Build fail.
const std::vector<std::string>& PatternNames() {
    static const std::vector<std::string> names = {
        "block",   "stripes", "pyramid", "towers",  "ring",    "heart",   "lantern",
        "diamond", "wave",    "arch",    "chevron", "checker", "columns", "islands"};
    return names;
}

namespace {

std::vector<int> Palette(const PlanRow& row, Dice& dice) {
    std::vector<int> base = {BLUE, RED, YELLOW, GREEN};
    // A Fisher-Yates shuffle, always three draws. The partition below is stable, so the shuffled
    // order survives within each of its two groups.
    for (int i = 3; i > 0; --i) std::swap(base[size_t(i)], base[size_t(dice.Below(i + 1))]);
    // Lantern colours first, so that every lantern of the level can fill.
    std::stable_partition(base.begin(), base.end(), [&](int c) {
        return row.fills[size_t(c == BLUE ? 0 : c == RED ? 1 : c == YELLOW ? 2 : 3)] > 0;
    });
    // From level 211 the extra colours come first and the cut at the end falls on the base
    // colours: level 220 with 4 colours gets PURPLE and three base colours. Below that level there
    // are at most four colours, whatever the plan asks.
    std::vector<int> palette;
    if (row.Level() >= 211 && row.colours >= 5)
        palette = {PURPLE, PINK};
    else if (row.Level() >= 211 && row.colours >= 3)
        palette = {PURPLE};
    for (int c : base) palette.push_back(c);
    // The min keeps resize from padding the palette with zeros. The plan must ask for at least one
    // colour, since Colour divides by the palette size and other code reads palette[0].
    palette.resize(size_t(std::min<int>(row.colours, int(palette.size()))));
    return palette;
}

void Colour(Board& b, const Shape& shape, const std::vector<int>& palette, double noise,
            Dice& dice) {
    const int n = int(palette.size());
    const int shift = dice.Below(n);
    for (int r = 0; r < b.rows(); ++r)
        for (int x = 0; x < COLS; ++x) {
            // Only the left half and the middle line are visited; each result is also written to
            // the mirror cell. Cells outside the pattern are coloured too, so the number of draws
            // here does not depend on the silhouette through skipped cells.
            if (!b.Inside(x, r) || Board::Px(x, r) > 5.5) continue;
            const double u = std::fabs(Board::Px(x, r) - 5.5);
            const int segment = int(u / 2.5);
            // Each 2.5 units away from the middle moves the band on by one colour. With band 2,
            // segment 1, shift 1 and four colours the index is 4 % 4 = 0.
            int k = (shape.band(u, Board::Py(r), r) + segment + shift) % n;
            if (dice.Unit() < noise) k = dice.Below(n);
            for (const int cx : {x, Board::Mirror(x, r)}) {
                if (!b.Inside(cx, r)) continue;
                b.at(cx, r).shade = k;
                b.at(cx, r).id = palette[size_t(k)];
            }
        }
}

// Cells not held by the ceiling row or a cloud would fall at the first shot: the designer
// never meant them.
void DropLoose(Board& b) {
    // A flood fill from the ceiling row and the clouds; whatever it does not reach is cleared.
    std::vector<char> held(size_t(b.rows() * COLS), 0);
    std::vector<Spot> frontier;
    for (int r = 0; r < b.rows(); ++r)
        for (int x = 0; x < COLS; ++x)
            if (b.Used(x, r) && (r == 0 || b.at(x, r).id == CLOUD)) {
                held[size_t(r * COLS + x)] = 1;
                frontier.push_back({x, r});
            }
    // Walks by index because the loop body appends to `frontier`, which would invalidate
    // iterators.
    for (size_t i = 0; i < frontier.size(); ++i)
        for (const auto& [nx, nr] : b.Neighbours(frontier[i].first, frontier[i].second))
            if (b.Used(nx, nr) && !held[size_t(nr * COLS + nx)]) {
                held[size_t(nr * COLS + nx)] = 1;
                frontier.push_back({nx, nr});
            }
    for (int r = 0; r < b.rows(); ++r)
        for (int x = 0; x < COLS; ++x)
            if (b.Used(x, r) && !held[size_t(r * COLS + x)]) b.at(x, r) = Cell{};
}

struct Placer {
    // The references point at Build's locals, so a Placer must not outlive that call.
    Board& b;
    Dice& dice;
    const PlanRow& row;
    const std::vector<int>& palette;
    // Empty until PlaceKids has run. Clouds are placed before that, when DistanceToKids returns 99
    // for every cell.
    std::vector<Spot> kids;

    std::vector<Spot> All(const std::function<bool(int, int)>& keep) const {
        std::vector<Spot> out;
        for (int r = 0; r < b.rows(); ++r)
            for (int x = 0; x < COLS; ++x)
                if (b.Used(x, r) && keep(x, r)) out.push_back({x, r});
        return out;
    }
    // Ranked by `score` (lower first), ties broken by the level's dice.
    std::vector<Spot> Ranked(std::vector<Spot> spots, const std::function<double(Spot)>& score) {
        std::vector<std::pair<double, Spot>> keyed;
        // The random part reaches almost 0.5, so it does more than settle ties: scores of 1.0 and
        // 1.3 can change places, 1.0 and 1.5 cannot. It costs one draw per spot, so a change in
        // the number of candidates shifts all later draws.
        for (const Spot& s : spots) keyed.push_back({score(s) + dice.Unit() * 0.5, s});
        std::sort(keyed.begin(), keyed.end());
        spots.clear();
        for (const auto& k : keyed) spots.push_back(k.second);
        return spots;
    }
    bool Plain(Spot s) const { return IsColour(b.at(s.first, s.second)); }
    double DistanceToKids(Spot s) const {
        double best = 99;
        for (const Spot& k : kids)
            best = std::min(best,
                            std::hypot(Board::Px(s.first, s.second) - Board::Px(k.first, k.second),
                                       Board::Py(s.second) - Board::Py(k.second)));
        return best;
    }
    int Place(const std::vector<Spot>& ranked, int count,
              const std::function<void(Cell&, Spot)>& set,
              const std::function<bool(Spot)>& extra = nullptr) {
        // Plain is tested at the moment of taking, not when the list was ranked, so one spot
        // cannot be given away twice once it has stopped being plain.
        return TakeMirrored(
            b, ranked, count, [&](Spot s) { return Plain(s) && (!extra || extra(s)); },
            [&](Spot s) { set(b.at(s.first, s.second), s); });
    }
    int Count(const char* kind) const {
        // Looks the kind up with find because the row is const; a kind the plan does not name
        // counts as 0.
        const auto it = row.kinds.find(kind);
        return it == row.kinds.end() ? 0 : it->second;
    }
    int Front(Spot s) const { return Buried(b, s.first, s.second); }
};

void PlaceKids(Placer& p) {
    // Early levels keep kids near the front; later ones bury them deeper in the pattern.
    const double wanted = 2.0 + 4.0 * (p.row.Level() - 1) / 299.0;
    // The wanted depth runs from 2 at level 1 to 6 at level 300. The ceiling row is left out. The
    // bonus of 2.5 for the middle line outweighs a moderate difference in depth, and with the odd
    // kid there the others can go in pairs.
    auto ranked = p.Ranked(p.All([](int, int r) { return r >= 1; }), [&](Spot s) {
        // An odd number of kids puts one on the board's middle line.
        const bool middle = Board::Mirror(s.first, s.second) == s.first;
        return std::fabs(p.Front(s) - wanted) - (p.row.kids % 2 && middle ? 2.5 : 0.0);
    });
    std::vector<Spot> chosen;
    TakeMirrored(
        p.b, ranked, p.row.kids,
        [&](Spot s) {
            // Besides being plain, a spot must be at least 2.6 from each kid chosen before it is
            // tested.
            if (!p.Plain(s)) return false;
            for (const Spot& k : chosen)
                if (std::hypot(Board::Px(s.first, s.second) - Board::Px(k.first, k.second),
                               Board::Py(s.second) - Board::Py(k.second)) < 2.6)
                    return false;
            return true;
        },
        [&](Spot s) {
            p.b.at(s.first, s.second).sub = SUB_KID;
            chosen.push_back(s);
        });
    // Must be set before PlaceKinds, whose rankings measure distances to the kids.
    p.kids = chosen;
    // From the fourth level on a kid sits in a colour none of its neighbours has: it cannot
    // go with the first group that pops beside it; the player must build its colour up to
    // it or cut it loose.
    if (p.row.Level() < 4) return;
    for (const Spot& k : chosen) {
        std::set<int> near;
        for (const auto& n : p.b.Neighbours(k.first, k.second))
            if (p.b.Used(n.first, n.second)) near.insert(p.b.at(n.first, n.second).id);
        // The first palette colour missing among the neighbours wins. If all of them are present,
        // the kid keeps the colour its band gave it.
        for (int c : p.palette)
            if (!near.count(c) && c <= GREEN + 100) {
                p.b.at(k.first, k.second).id = c;
                break;
            }
    }
}

void PlaceAroundKids(Placer& p, const char* kind, int id, bool below) {
    int count = p.Count(kind);
    if (count <= 0) return;
    std::vector<Spot> around;
    for (const Spot& k : p.kids)
        for (const auto& n : p.b.Neighbours(k.first, k.second))
            if (!below || n.second > k.second) around.push_back(n);
    // The score is the negated row, so the cells nearest the front are tried first. A cell beside
    // two kids is listed twice.
    const auto ranked = p.Ranked(around, [&](Spot s) { return -double(s.second); });
    count -= p.Place(ranked, count, [&](Cell& c, Spot) { c.id = id; });
    // What did not fit beside the kids goes to the plain cells nearest to them.
    if (count > 0) {
        const auto rest = p.Ranked(p.All([](int, int r) { return r >= 1; }),
                                   [&](Spot s) { return p.DistanceToKids(s); });
        p.Place(rest, count, [&](Cell& c, Spot) { c.id = id; });
    }
}

// Kinds set at the front of the board, where every shot must deal with them.
void PlaceAtFront(Placer& p, int count, const std::function<void(Cell&, Spot)>& set,
                  int depthFrom = 0) {
    if (count <= 0) return;
    // One row of depth costs 3, while the distance from the middle adds at most 0.55 and the dice
    // less than 0.5. Depth therefore decides, and the middle is only a mild preference.
    const auto ranked = p.Ranked(p.All([](int, int r) { return r >= 1; }), [&](Spot s) {
        return std::fabs(double(p.Front(s) - depthFrom)) * 3 +
               std::fabs(Board::Px(s.first, s.second) - 5.5) * 0.1;
    });
    p.Place(ranked, count, set, [&](Spot s) { return p.DistanceToKids(s) > 0.5; });
}

// Kinds set in the body of the board, among the colour groups.
void PlaceInBody(Placer& p, int count, const std::function<void(Cell&, Spot)>& set) {
    if (count <= 0) return;
    // Prefers cells with two rows below them. The penalty of 3 within 1.5 of a kid covers exactly
    // its direct neighbours, which are about 1 away; the next cells are more than 1.7 away.
    const auto ranked = p.Ranked(p.All([](int, int r) { return r >= 1; }), [&](Spot s) {
        return std::fabs(p.Front(s) - 2.0) + (p.DistanceToKids(s) < 1.5 ? 3 : 0) +
               std::fabs(Board::Px(s.first, s.second) - 5.5) * 0.25;
    });
    p.Place(ranked, count, set);
}

// A row bar of chains with its lock in the middle: 35 16.. 19 16.. 38. The chained bubbles
// keep their colours inside; the lock holds the colour of the group beside it.
void PlaceLocks(Placer& p) {
    int bars = p.Count("lock");
    // Tries rows 2, 5, 8 and so on, never the last one, so there is a row below for the lock's
    // colour. Bars that find no suitable row are dropped without an error.
    for (int r = 2; r < p.b.rows() - 1 && bars > 0; r += 3) {
        int from = -1, to = -1;
        for (int x = 0; x < COLS; ++x)
            if (p.Plain({x, r}) && from < 0) from = x;
        for (int x = COLS - 1; x >= 0; --x)
            if (p.Plain({x, r}) && to < 0) to = x;
        if (from < 0 || to - from < 4) continue;
        // Only a run of plain cells makes a bar.
        bool run = true;
        for (int x = from; x <= to; ++x) run = run && p.Plain({x, r});
        if (!run) continue;
        // Leaves at least one plain cell at each end of the run. For cells 0 to 11, half is 3 and
        // mid is 5, and the extra one on the right makes the bar 2 to 9, which is symmetric. The
        // shortest run, a span of 4, gives a bar of three.
        const int half = std::min(3, (to - from) / 2 - 1);
        const int mid = (from + to) / 2;
        const int left = mid - half, right = mid + half + ((to - from) % 2 == 1 ? 1 : 0);
        for (int x = left; x <= right; ++x) {
            Cell& c = p.b.at(x, r);
            const int inner = c.id;
            // The colour moves to `data` before `id` is overwritten with the chain piece,
            // otherwise it would be lost.
            c.data = inner;
            c.id = x == left ? CHAIN_END_LEFT_FLAT : x == right ? CHAIN_END_RIGHT_FLAT : CHAIN_FLAT;
        }
        Cell& lock = p.b.at(mid, r);
        lock.id = LOCK_A_FLAT;
        // The group below the lock opens it.
        const int below = p.b.Used(mid, r + 1) ? p.b.at(mid, r + 1).id : -1;
        // Falls back to the first palette colour when the cell below is unused or holds no normal
        // colour.
        lock.data = IsNormalID(below) ? below : p.palette[0];
        --bars;
    }
}

void PlaceCannons(Placer& p) {
    // Six is also the number of entries that Flags writes per setting.
    const int count = std::min<int>(int(p.row.cannons.size()), 6);
    const Spot spots[] = {{1, 1}, {9, 1}, {0, 2}, {11, 2}, {3, 1}, {7, 1}};
    for (int i = 0; i < count; ++i) {
        const Spot s = spots[i];
        // A cannon whose fixed cell is not on the board is left out, but the others keep their
        // numbers: id CANNON_FIRST + i must go on matching entry i of the cannon settings.
        if (!p.b.Used(s.first, s.second)) continue;
        Cell& c = p.b.at(s.first, s.second);
        c.id = CANNON_FIRST + i;
        c.sub = SUB_NONE;
    }
}

void PlaceClouds(Placer& p) {
    int count = p.Count("cloud");
    if (count <= 0) return;
    if (p.row.pattern == "islands") {
        // The islands' top cells hang from clouds, in mirrored pairs: the middle island first,
        // then the side ones, each from its own middle.
        const auto ranked = p.Ranked(p.All([](int, int r) { return r == 2; }), [](Spot s) {
            const double u = std::fabs(Board::Px(s.first, s.second) - 5.5);
            // Row 2 has cells at u = 0.5, 1.5, 3.5, 4.5 and 5.5, which score 0, 20, 11, 10 and 11.
            // The gaps exceed the dice, so two clouds hold the middle island and four hold all
            // three; an island without one is removed by DropLoose.
            return u <= 0.6 ? 0.0 : u <= 1.6 ? 20.0 : 10 + std::fabs(u - 4.5);
        });
        p.Place(ranked, count, [](Cell& c, Spot) { c.id = CLOUD; });
        return;
    }
    PlaceInBody(p, count, [](Cell& c, Spot) { c.id = CLOUD; });
}

// What decides how the board hangs: cannons at the ceiling, clouds holding islands.
void PlaceStructure(Placer& p) {
    // Cannons go first because they overwrite fixed cells without asking whether they are plain;
    // placed later, they could replace a cloud.
    PlaceCannons(p);
    PlaceClouds(p);
}

void PlaceKinds(Placer& p) {
    // The order is a priority: each kind takes only cells that are still plain, so later kinds
    // choose from what is left. Kinds that run out of room are placed in smaller numbers without
    // an error.
    PlaceAroundKids(p, "metal", METAL, true);
    PlaceAroundKids(p, "frozen", FROZEN, false);
    // Needs whole runs of plain cells, so it comes before the kinds that scatter single cells and
    // would break them up.
    PlaceLocks(p);
    PlaceAtFront(p, p.Count("spike"), [](Cell& c, Spot) { c.id = SPIKE; });
    PlaceAtFront(p, p.Count("bumper"), [&](Cell& c, Spot s) {
        const int kinds[] = {BUMPER_A_FLAT, BUMPER_A_RISING_LEFT, BUMPER_A_RISING_RIGHT};
        const bool left = Board::Px(s.first, s.second) < 5.5;
        // The twins of a mirrored pair are set separately, each with its own spot, so the left one
        // rises to the right and the right one to the left. Comparing with 5.5 is exact, since
        // positions are whole or half numbers.
        c.id = Board::Px(s.first, s.second) == 5.5 ? kinds[0] : left ? kinds[2] : kinds[1];
    });
    PlaceAtFront(p, p.Count("drain"), [](Cell& c, Spot) { c.id = LANTERN_DRAIN; });
    // The parity of column plus row picks the variant. Mirrored twins in an even row get different
    // ones (x and 11 - x), those in an odd row the same one (x and 10 - x).
    PlaceAtFront(
        p, p.Count("smoke"),
        [&](Cell& c, Spot s) { c.id = (s.first + s.second) % 2 ? SMOKE_COVERED : SMOKE_UNCOVERED; },
        1);
    PlaceAtFront(
        p, p.Count("badboon"), [](Cell& c, Spot) { c.sub = SUB_BADBOON; }, 1);
    {
        // Death bubbles stand beside the kids' way: a blast near a kid must spare them.
        const auto ranked = p.Ranked(p.All([](int, int r) { return r >= 1; }), [&](Spot s) {
            // Best at about 2 from the nearest kid, so not directly beside it; a cell at the very
            // front pays 4 extra.
            return std::fabs(p.DistanceToKids(s) - 2.0) + (p.Front(s) == 0 ? 4 : 0);
        });
        p.Place(ranked, p.Count("death"), [](Cell& c, Spot) { c.id = DEATH; });
    }
    PlaceInBody(p, p.Count("plus"), [](Cell& c, Spot) { c.sub = SUB_PLUS; });
    // PURPLE and PINK stand at the start of the palette when present, so its last entry is one of
    // the four base colours.
    PlaceInBody(p, p.Count("filler"), [&](Cell& c, Spot) {
        // A filler fills the lantern of its colour: only the four lantern colours carry one.
        if (c.id == PURPLE || c.id == PINK) c.id = p.palette.back();
        c.sub = SUB_LANTERN_FILLER;
    });
    PlaceInBody(p, p.Count("morph"), [](Cell& c, Spot) {
        c.id = MORPH;
        c.data = MORPH;
    });
    int gift = 0;
    int sections = 0;
    // Gifts take turns through as many ids as there are filled sections: five gifts with two
    // sections get offsets 0, 1, 0, 1, 0. The max below avoids a modulo by zero when the plan
    // fills none.
    for (const auto& s : p.row.gifts) sections += s.empty() ? 0 : 1;
    PlaceInBody(p, p.Count("gift"),
                [&](Cell& c, Spot) { c.id = GIFT_FIRST + (gift++ % std::max(1, sections)); });
    const std::pair<const char*, int> powers[] = {
        {"fire", FIRE}, {"water", WATER}, {"vine", VINE}, {"sun", SUN}, {"rainbow", RAINBOW}};
    // The init capture makes a plain copy of `id`, because a structured binding cannot be captured
    // by name before C++20.
    for (const auto& [name, id] : powers)
        PlaceInBody(p, p.Count(name), [id = id](Cell& c, Spot) { c.id = id; });
    int random = 0;
    // Without sets in the plan one is still counted, matching WriteSettings, which then writes the
    // whole palette as the only set.
    const int sets = std::max<int>(1, int(p.row.randomSets.size()));
    PlaceInBody(p, p.Count("random"),
                [&](Cell& c, Spot) { c.id = RandomRange[size_t(random++ % sets)]; });
}

std::string Flags(const std::vector<CannonPlan>& cannons,
                  const std::function<std::string(const CannonPlan&)>& part) {
    // Always six entries, with 0 for cannons the plan lacks: ranges 5 and 7 give "5,7,0,0,0,0".
    std::string out;
    for (size_t i = 0; i < 6; ++i)
        out += (i ? "," : "") + (i < cannons.size() ? part(cannons[i]) : std::string("0"));
    return out;
}

std::string HasColour(const std::vector<int>& colours, int id) {
    return std::find(colours.begin(), colours.end(), id) != colours.end() ? "1" : "0";
}

void WriteSettings(MapData& map, const PlanRow& row, const std::vector<int>& palette) {
    map.moves = row.shots;
    // The four slots have a fixed order, which Palette reads as blue, red, yellow and green;
    // changing it here means changing it there.
    map.horzFill = row.fills[0];
    map.bombFill = row.fills[1];
    map.fireFill = row.fills[2];
    map.snakeFill = row.fills[3];
    // A negative value means that the plan forces nothing, and the first two palette colours are
    // used. A palette of one colour serves for both.
    map.forcedFirstBubble = row.forced[0] >= 0 ? row.forced[0] : palette[0];
    map.forcedSecondBubble =
        row.forced[1] >= 0 ? row.forced[1] : palette[palette.size() > 1 ? 1 : 0];
    const auto& c = row.cannons;
    map.cannonRange = Flags(c, [](const CannonPlan& k) { return std::to_string(k.range); });
    map.cannonFreq = Flags(c, [](const CannonPlan& k) { return std::to_string(k.freq); });
    map.cannonBlueChance = Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, BLUE); });
    map.cannonRedChance = Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, RED); });
    map.cannonYellowChance =
        Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, YELLOW); });
    map.cannonGreenChance =
        Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, GREEN); });
    map.cannonPurpleChance =
        Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, PURPLE); });
    map.cannonPinkChance = Flags(c, [](const CannonPlan& k) { return HasColour(k.colours, PINK); });
    // A copy, so that adding the fallback set leaves the plan untouched.
    auto sets = row.randomSets;
    if (sets.empty()) sets.push_back(palette);
    // One string per colour, with one position per set: for the sets {RED, BLUE} and {GREEN}, blue
    // gets "1,0" and green "0,1".
    auto setFlags = [&](int id) {
        std::string out;
        for (size_t i = 0; i < sets.size(); ++i) out += (i ? "," : "") + HasColour(sets[i], id);
        return out;
    };
    map.randomBlueChance = setFlags(BLUE);
    map.randomRedChance = setFlags(RED);
    map.randomYellowChance = setFlags(YELLOW);
    map.randomGreenChance = setFlags(GREEN);
    map.randomPurpleChance = setFlags(PURPLE);
    map.randomPinkChance = setFlags(PINK);
    // Gift sections the plan leaves out keep the game's usual prizes: the four powers.
    const char* usual[] = {"5|-1|1", "6|-1|1", "7|-1|1", "8|-1|1"};
    // Four sections joined by colons, with the prizes inside a section joined by commas.
    std::string gift;
    for (size_t i = 0; i < 4; ++i) {
        std::string section;
        for (const std::string& prize : row.gifts[i]) {
            std::string entry;
            const int colour = LevelPlan::ColourOf(prize);
            if (prize == "fire")
                entry = "5|-1|1";
            else if (prize == "water")
                entry = "6|-1|1";
            else if (prize == "vine")
                entry = "7|-1|1";
            else if (prize == "sun")
                entry = "8|-1|1";
            else if (colour >= 0)
                entry = std::to_string(colour) + "|-1|1";
            else {
                const int sub = prize == "plus"     ? SUB_PLUS
                                : prize == "filler" ? SUB_LANTERN_FILLER
                                                    : SUB_BADBOON;
                // These prizes need a colour in the middle field: the first palette colour, or
                // BLUE if that one's id is above GREEN.
                entry = std::to_string(sub) + "|" +
                        std::to_string(palette[0] > GREEN ? BLUE : palette[0]) + "|1";
            }
            section += (section.empty() ? "" : ",") + entry;
        }
        gift += (i ? ":" : "") + (section.empty() ? std::string(usual[i]) : section);
    }
    map.gift = gift;
}

}  // namespace

MapData Build(const PlanRow& row, std::string& error) {
    MapData map;
    const Shape shape = PatternShape(row.pattern, row.rows);
    if (!shape.inside) {
        error = "pattern \"" + row.pattern + "\" is not one the generator knows";
        return MapData{};
    }
    // Mixing in the level number gives rows that share a seed different dice. The arithmetic is
    // unsigned, so overflow wraps in a defined way.
    Dice dice(row.seed * 7919u + unsigned(row.Level()));
    Board board(row.rows);
    for (int r = 0; r < row.rows; ++r)
        for (int x = 0; x < COLS; ++x)
            if (board.Inside(x, r))
                board.at(x, r).used =
                    shape.inside(std::fabs(Board::Px(x, r) - 5.5), Board::Py(r), r);
    const std::vector<int> palette = Palette(row, dice);
    // Later levels break their bands with more stray colours.
    const double noise = 0.08 + 0.22 * (row.Level() - 1) / 299.0;
    // The share of stray colours rises from 8% at level 1 to 30% at level 300.
    Colour(board, shape, palette, noise, dice);
    Placer placer{board, dice, row, palette, {}};
    // Clouds must be in place before DropLoose, which treats them as anchors.
    PlaceStructure(placer);
    // Runs before the kids are placed, so that none lands on a cell about to be cleared. The later
    // steps change ids and subs but remove no cell, so the board stays attached.
    DropLoose(board);
    PlaceKids(placer);
    PlaceKinds(placer);
    // Counted on the finished board, because PlaceKids itself does not report running out of room.
    // A shortage of kids rejects the level.
    int kids = 0;
    for (int r = 0; r < row.rows; ++r)
        for (int x = 0; x < COLS; ++x)
            if (board.Used(x, r) && board.at(x, r).sub == SUB_KID) ++kids;
    if (kids < row.kids) {
        error = "room for " + std::to_string(kids) + " kids, the plan asks for " +
                std::to_string(row.kids);
        return MapData{};
    }
    // The design counts rows down from the ceiling, the map up from the bottom: with 10 rows, r =
    // 0 becomes row 9.
    const int top = row.rows - 1;
    for (int r = 0; r < row.rows; ++r)
        for (int x = 0; x < COLS; ++x) {
            if (!board.Used(x, r)) continue;
            const Cell& c = board.at(x, r);
            map.bubbleData.push_back({x, top - r, c.id, c.sub, c.data});
        }
    WriteSettings(map, row, palette);
    // Without targets in the plan they grow with the number of bubbles: 60 bubbles give 1100, 2700
    // and 4800.
    const int n = int(map.bubbleData.size());
    map.targets =
        row.stars ? *row.stars : std::array<int, 3>{10 * n + 500, 20 * n + 1500, 30 * n + 3000};
    // The level as the game will hold it: written and read back by the game's own loader, so
    // that the certification plays exactly what ships (the cannon and random-colour lists, for
    // one, exist only after loading).
    MapData loaded;
    // If the loader refuses the text, its message is left in `error` and an empty map is returned,
    // as in the other failures.
    if (!loaded.LoadFromText(LevelWriter::Text(map), &error)) return MapData{};
    return loaded;
}

}  // namespace LevelDesign
