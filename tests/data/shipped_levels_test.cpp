// The hand-made levels that ship with the game: they load, and each is a board a player can
// win: kids to rescue, every bubble hanging from the ceiling row, sensible thresholds, and the
// colours of its stage.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "data/BubbleIDs.h"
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
        if (b[1] == map.mapSizeY && held.insert({b[0], b[1]}).second) stack.push_back({b[0], b[1]});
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

TEST(ShippedLevels, FirstTenLevelsAreWinnableBoards) {
    ShippedAssets assets;
    for (int level = 1; level <= 10; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        engine::LogCapture log;
        MapData map;
        ASSERT_TRUE(map.LoadData(level));
        EXPECT_TRUE(log.Messages().empty());

        std::set<int> colours;
        std::set<std::pair<int, int>> cells;
        int metal = 0;
        for (const auto& b : map.bubbleData) {
            EXPECT_TRUE(cells.insert({b[0], b[1]}).second) << "two bubbles in one cell";
            // Shifted rows have 11 usable cells.
            EXPECT_LT(b[0], b[1] % 2 == 1 ? 11 : 12);
            if (BubbleIDs::IsNormalID(b[2])) colours.insert(b[2]);
            if (b[2] == BubbleIDs::METAL) ++metal;
        }
        EXPECT_EQ(colours.size(), level <= 4 ? 3u : 4u);
        EXPECT_TRUE(colours.count(map.forcedFirstBubble));
        EXPECT_TRUE(colours.count(map.forcedSecondBubble));
        EXPECT_GE(map.target, 2);
        EXPECT_GE(map.moves, 20);
        EXPECT_LT(map.targets[0], map.targets[1]);
        EXPECT_LT(map.targets[1], map.targets[2]);
        EXPECT_EQ(LooseBubbles(map), (std::set<std::pair<int, int>>{}));
        if (level == 10) {
            EXPECT_GE(metal, 2);
        }
    }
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
