// Purchases with coins: each takes its price and raises its count in one write, read back here
// from the settings file as the next start of the game reads it.
#include <gtest/gtest.h>

#include "economy/CoinManager.h"
#include "engine/SettingsStore.h"
#include "persistence/Keys.h"
#include "tests/play/PlayFixture.h"

namespace {

struct Stored {
    int coins;
    int count;
};

// Reload comes before the reads, so the figures are those that outlast the process, not ones held
// only in memory. The key "none" marks an item without a count: it is not looked up, and its count
// is reported as 0.
Stored ReadBack(const std::string& countKey) {
    auto& settings = engine::SettingsStore::Instance();
    settings.Reload();
    return {settings.GetInt(CoinManager::KEY_COIN, 0),
            countKey == "none" ? 0 : settings.GetInt(countKey, 0)};
}

}  // namespace

class CoinManagerTest : public PlayTest {};

TEST_F(CoinManagerTest, EachItemCostsItsPriceAndRaisesOnlyItsOwnCount) {
    struct Case {
        Configurations::BoosterItem item;
        int price;
        const char* countKey;
    };
    const Case cases[] = {
        {Configurations::RAINBOW, 20, "rainbow"},
        {Configurations::SUPERAIM, 25, "superaim"},
        {Configurations::SUPERSWAP, 10, "superswap"},
        {Configurations::DRAGONEGG, 100, "dragonegg"},
        {Configurations::ANTI_BADBOON, 20, "antibadboon"},
        {Configurations::ANTI_DEATH, 20, "antideath"},
        {Configurations::ANTI_LATERNDRAIN, 20, "antilaterndrain"},
        {Configurations::_10EXTRA, 40, "none"},
        {Configurations::LANDTERNFILL_BLUE, 15, "none"},
        {Configurations::LANDTERNFILL_GREEN, 15, "none"},
    };
    auto& settings = engine::SettingsStore::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.countKey + std::string(" at ") + std::to_string(c.price));
        EXPECT_EQ(CoinManager::Price(c.item), c.price);
        EXPECT_EQ(CoinManager::CountKey(c.item), c.countKey);
        // One coin short is the highest balance that must be refused: 19 for the rainbow at 20.
        settings.SetInt(CoinManager::KEY_COIN, c.price - 1);
        EXPECT_FALSE(CoinManager::Spend(c.price, CoinManager::CountKey(c.item)));
        Stored before = ReadBack(c.countKey);
        EXPECT_EQ(before.coins, c.price - 1) << "too few coins change nothing";

        // Three coins over the price tell a subtraction from a balance merely emptied: 23 - 20
        // leaves 3.
        settings.SetInt(CoinManager::KEY_COIN, c.price + 3);
        EXPECT_TRUE(CoinManager::Spend(c.price, CoinManager::CountKey(c.item)));
        const Stored after = ReadBack(c.countKey);
        EXPECT_EQ(after.coins, 3);
        EXPECT_EQ(after.count, before.count + (std::string(c.countKey) == "none" ? 0 : 1));
    }
    // The counted items were bought once each, so from a start at 0 no count may pass 1. Had
    // buying a rainbow raised "superaim" as well, that key would stand at 2 after its own
    // purchase.
    for (const Keys::KeySpec& key : Keys::BOOSTER_COUNTS)
        EXPECT_LE(settings.GetInt(Keys::Name(key), 0), 1) << key.name << " was raised by another";
}

TEST_F(CoinManagerTest, ThePromotionBonusIsGrantedOncePerInstallation) {
    engine::SettingsStore::Instance().SetInt(CoinManager::KEY_COIN, 4);
    EXPECT_EQ(CoinManager::GrantPromotion(15), 15);
    // The second grant adds nothing, so the balance ends at 4 + 15 = 19 and not at 34. The mark is
    // checked after Reload because it has to outlast the process.
    EXPECT_EQ(CoinManager::GrantPromotion(15), 0);
    engine::SettingsStore::Instance().Reload();
    EXPECT_EQ(CoinManager::Balance(), 19);
    EXPECT_EQ(engine::SettingsStore::Instance().GetInt(CoinManager::PROMOTION, 0), 1);
}

TEST_F(CoinManagerTest, TheBalanceStopsAtTheCounterLimitAndHasNoLowerBound) {
    auto& settings = engine::SettingsStore::Instance();
    // Adding 5 here would pass the top of a 32-bit int by 4; Change must stop at the limit and not
    // wrap to a negative balance.
    settings.SetInt(CoinManager::KEY_COIN, INT32_MAX - 1);
    CoinManager::Change(5);
    EXPECT_EQ(CoinManager::Balance(), INT32_MAX);
    // Change takes more than there is, where Spend refuses: 3 - 10 is kept as -7.
    settings.SetInt(CoinManager::KEY_COIN, 3);
    CoinManager::Change(-10);
    EXPECT_EQ(CoinManager::Balance(), -7);
}
