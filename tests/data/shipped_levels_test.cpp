// The levels that ship with the game: they load, and each is a board a player can win: kids to
// rescue, every bubble hanging from the ceiling row or a cloud, rising thresholds, and each
// special kind first where its tutorial teaches it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/BubbleIDs.h"
#include "data/BubbleKinds.h"
#include "data/GlobalData.h"
#include "data/MapData.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace {

struct ShippedAssets {
    ShippedAssets() : previous(engine::Application::AssetsPath()) {
        engine::Application::SetAssetsPath(std::string(LR_SOURCE_DIR) + "/assets");
    }
    ~ShippedAssets() { engine::Application::SetAssetsPath(previous); }
    std::string previous;
};

// Neighbours in the offset grid where odd rows are shifted right by half a cell.
std::vector<std::pair<int, int>> Neighbours(int x, int y) {
    const int shift = y % 2 == 0 ? -1 : 0;
    return {{x - 1, y},         {x + 1, y},
            {x + shift, y + 1}, {x + shift + 1, y + 1},
            {x + shift, y - 1}, {x + shift + 1, y - 1}};
}

std::set<std::pair<int, int>> LooseBubbles(const MapData& map) {
    std::set<std::pair<int, int>> cells, held;
    std::vector<std::pair<int, int>> stack;
    for (const auto& b : map.bubbleData) {
        cells.insert({b[0], b[1]});
        // The ceiling row holds the board up, and so does a cloud.
        if ((b[1] == map.mapSizeY || b[2] == BubbleIDs::CLOUD) && held.insert({b[0], b[1]}).second)
            stack.push_back({b[0], b[1]});
    }
    while (!stack.empty()) {
        auto [x, y] = stack.back();
        stack.pop_back();
        for (auto n : Neighbours(x, y))
            if (cells.count(n) && held.insert(n).second) stack.push_back(n);
    }
    std::set<std::pair<int, int>> loose;
    for (const auto& c : cells)
        if (!held.count(c)) loose.insert(c);
    return loose;
}

}  // namespace

TEST(ShippedLevels, EveryLevelIsAWinnableBoard) {
    ShippedAssets assets;
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::LogCapture log;
        MapData map;
        ASSERT_TRUE(map.LoadData(level));
        EXPECT_TRUE(log.Messages().empty());

        std::set<int> colours;
        std::set<std::pair<int, int>> cells;
        for (const auto& b : map.bubbleData) {
            EXPECT_TRUE(cells.insert({b[0], b[1]}).second) << "two bubbles in one cell";
            // Shifted rows have 11 usable cells.
            EXPECT_LT(b[0], b[1] % 2 == 1 ? 11 : 12);
            if (BubbleIDs::IsNormalID(b[2])) colours.insert(b[2]);
        }
        EXPECT_TRUE(colours.count(map.forcedFirstBubble));
        EXPECT_TRUE(colours.count(map.forcedSecondBubble));
        // The ceiling row is even, so that the board's shifted rows are the file's odd rows.
        EXPECT_EQ(map.mapSizeY % 2, 0);
        EXPECT_LE(map.mapSizeY + 1, 15) << "taller than the screen shows";
        EXPECT_GE(map.target, 1);
        EXPECT_LT(map.targets[0], map.targets[1]);
        EXPECT_LT(map.targets[1], map.targets[2]);
        EXPECT_EQ(LooseBubbles(map), (std::set<std::pair<int, int>>{}));
    }
}

// Each special kind first appears in the level whose tutorial teaches it, alone among the
// special kinds there; purple and pink wait for level 211.
TEST(ShippedLevels, EachKindComesFirstWhereItIsTaught) {
    ShippedAssets assets;
    const std::map<std::string, int> taught = {
        {"metal", 11}, {"frozen", 21},  {"spike", 31},   {"bumper", 41},
        {"morph", 51}, {"lock", 61},    {"badboon", 71}, {"plus", 81},
        {"death", 91}, {"smoke", 121},  {"cannon", 141}, {"cloud", 161},
        {"gift", 162}, {"filler", 180}, {"purple", 211}, {"drain", 231}};
    const auto kindOf = [](const std::array<int, 5>& b) -> std::string {
        using namespace BubbleIDs;
        if (b[3] == SUB_BADBOON) return "badboon";
        if (b[3] == SUB_PLUS) return "plus";
        if (b[3] == SUB_LANTERN_FILLER) return "filler";
        switch (b[2]) {
            case METAL:
                return "metal";
            case FROZEN:
                return "frozen";
            case SPIKE:
                return "spike";
            case DEATH:
                return "death";
            case MORPH:
                return "morph";
            case CLOUD:
                return "cloud";
            case LANTERN_DRAIN:
                return "drain";
            case PURPLE:
            case PINK:
                return "purple";
            default:
                break;
        }
        if (IsABounce(b[2])) return "bumper";
        if (IsSmoke(b[2])) return "smoke";
        if (IsCannon(b[2])) return "cannon";
        if (b[2] >= GIFT_FIRST && b[2] <= GIFT_LAST) return "gift";
        if (BubbleKinds::Kind(b[2]).link != BubbleKinds::Link::None) return "lock";
        return "";
    };
    std::map<std::string, int> first;
    for (int level = 1; level <= GlobalData::LEVEL_COUNT; ++level) {
        MapData map;
        ASSERT_TRUE(map.LoadData(level));
        std::set<std::string> here;
        for (const auto& b : map.bubbleData)
            if (const std::string kind = kindOf(b); !kind.empty()) here.insert(kind);
        for (const std::string& kind : here) first.emplace(kind, level);
        here.erase("purple");  // a colour, not a special kind
        for (const auto& [kind, at] : taught) {
            if (at == level && kind != "purple") {
                EXPECT_EQ(here, std::set<std::string>{kind}) << "level " << level;
            }
        }
    }
    for (const auto& [kind, at] : taught) EXPECT_EQ(first[kind], at) << kind;
}

TEST(ShippedLevels, TutorialListLoads) {
    ShippedAssets assets;
    GlobalData::Clear();
    engine::LogCapture log;
    EXPECT_TRUE(GlobalData::LoadTutorial());
    EXPECT_FALSE(GlobalData::lstTutorial.empty());
    EXPECT_TRUE(log.Messages().empty());
    GlobalData::Clear();
}
