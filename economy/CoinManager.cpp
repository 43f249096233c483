/*
 * Applies the coin rules on top of two stores: balances are read and written through `Coins`,
 * while counts and the promotion flag are read from the settings store. Prices and count keys are
 * looked up by item index, and an index outside a table gets a neutral answer. Each change reads
 * the balance, computes the new one in 64 bits and hands it over in a single `Coins::Store` call.
 */
#include "economy/CoinManager.h"

#include <cstdint>

#include "engine/SettingsStore.h"
#include "persistence/Coins.h"
#include "persistence/Keys.h"

const std::array<std::string, 8> CoinManager::KEYITEM = {
    Keys::Name(Keys::RAINBOW),         Keys::Name(Keys::SUPERAIM),
    Keys::Name(Keys::SUPERSWAP),       Keys::Name(Keys::DRAGONEGG),
    Keys::Name(Keys::ANTIBADBOON),     Keys::Name(Keys::ANTIDEATH),
    Keys::Name(Keys::ANTILATERNDRAIN), "none"};
const std::string CoinManager::KEY_COIN = Keys::Name(Keys::COIN);
const std::string CoinManager::PROMOTION = Keys::Name(Keys::PROMOTION);
const std::string CoinManager::PROMOTION_RAINBOW = Keys::Name(Keys::PROMO_RAINBOW);
const std::string CoinManager::PROMOTION_SUPERAIM = Keys::Name(Keys::PROMO_SUPERAIM);
const std::string CoinManager::PROMOTION_SUPERSWAP = Keys::Name(Keys::PROMO_SUPERSWAP);
const std::string CoinManager::PROMOTION_DRAGONEGG = Keys::Name(Keys::PROMO_DRAGONEGG);

int CoinManager::Price(int item) {
    if (item < 0 || item >= static_cast<int>(BOOSTER_PRICE.size())) return 0;
    return BOOSTER_PRICE[static_cast<size_t>(item)];
}

const std::string& CoinManager::CountKey(int item) {
    // Items from 7 up have a price but no count, so they share the "none" key that `Spend` tests
    // for.
    if (item < 0 || item >= KEYITEM_NONE) return KEYITEM[KEYITEM_NONE];
    return KEYITEM[static_cast<size_t>(item)];
}

int CoinManager::Count(const std::string& keyItem) {
    if (keyItem == KEYITEM[KEYITEM_NONE]) return 0;
    return engine::SettingsStore::Instance().GetInt(keyItem, 0);
}

int CoinManager::Balance() {
    return Coins::Balance();
}

bool CoinManager::Spend(int itemCost, const std::string& keyItem) {
    const int balance = Coins::Balance();
    if (balance < itemCost) return false;
    // With 30 coins, a cost of 25 leaves 5; an equal balance and cost leaves 0 and still succeeds.
    const int64_t left = int64_t{balance} - itemCost;
    if (keyItem == KEYITEM[KEYITEM_NONE])
        Coins::Store(left);
    else
        Coins::Store(left, keyItem, Count(keyItem) + 1);
    return true;
}

void CoinManager::Change(int coins) {
    // Widened before adding, so the sum can't overflow an int here.
    Coins::Store(int64_t{Coins::Balance()} + coins);
}

int CoinManager::GrantPromotion(int coins) {
    if (engine::SettingsStore::Instance().GetInt(PROMOTION, 0) != 0) return 0;
    // The flag travels with the coins, so a second call finds it set and grants nothing.
    Coins::Store(int64_t{Coins::Balance()} + coins, PROMOTION, 1);
    return coins;
}
