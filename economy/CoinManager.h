// Coins: every price, the keys of the balance, the booster counts and the one-time bonuses, the
// popup timings of the store, and the purchase rules that need no scene. A purchase is one
// durable write of the new balance together with the count it raises, so a crash never takes
// coins without giving the item, nor gives the item for nothing.
#pragma once

#include <array>
#include <string>

#include "data/Configurations.h"

class CoinManager {
  public:
    static constexpr int COST_RAINBOW = 20;
    static constexpr int COST_SUPERAIM = 25;
    static constexpr int COST_SUPERSWAP = 10;
    static constexpr int COST_DRAGONEGG = 100;
    static constexpr int COST_ANTI_BADBOON = 20;
    static constexpr int COST_ANTI_DEATH = 20;
    static constexpr int COST_ANTI_LATERNDRAIN = 20;
    static constexpr int COST_10EXTRA = 40;
    static constexpr int COST_BLUE_LANTERN = 15;
    static constexpr int COST_RED_LANTERN = 15;
    static constexpr int COST_YELLOW_LANTERN = 15;
    static constexpr int COST_GREEN_LANTERN = 15;
    // The prices in Configurations::BoosterItem order; every display and offer reads them here.
    static constexpr std::array<int, 12> BOOSTER_PRICE = {
        COST_RAINBOW,      COST_SUPERAIM,    COST_SUPERSWAP,        COST_DRAGONEGG,
        COST_ANTI_BADBOON, COST_ANTI_DEATH,  COST_ANTI_LATERNDRAIN, COST_10EXTRA,
        COST_BLUE_LANTERN, COST_RED_LANTERN, COST_YELLOW_LANTERN,   COST_GREEN_LANTERN};
    // The count keys of the seven boosters in BoosterItem order, and "none" for a purchase that
    // raises no count.
    static const std::array<std::string, 8> KEYITEM;
    static constexpr int KEYITEM_NONE = 7;

    static const std::string KEY_COIN;
    static const std::string PROMOTION;
    static const std::string PROMOTION_RAINBOW;
    static const std::string PROMOTION_SUPERAIM;
    static const std::string PROMOTION_SUPERSWAP;
    static const std::string PROMOTION_DRAGONEGG;

    static constexpr float POPUP_DELAY_TIME = 0.55f;
    static constexpr const char* POPUP_SHOW_ANIMATION = "OpenCoinPopup";
    static constexpr const char* POPUP_HIDE_ANIMATION = "HideCoinPopup";
    // Coins of the free-coin action (the store's scene setting starts from this).
    static constexpr int COIN_VIDEO_CB = 10;
    static constexpr int FREECOIN_RATING = 5;

    // The price of an item, 0 for a value that is no item.
    static int Price(int item);
    // The count key a purchase of `item` raises: KEYITEM[item] for a booster, else "none".
    static const std::string& CountKey(int item);
    // The stored count of a booster (0 for a key of "none").
    static int Count(const std::string& keyItem);
    static int Balance();

    // Takes `itemCost` coins and, unless `keyItem` is "none", raises that count by one, both in
    // one durable write. With too few coins nothing changes and the answer is false.
    static bool Spend(int itemCost, const std::string& keyItem);
    // Adds (or, negative, takes) coins; the balance has no lower bound.
    static void Change(int coins);
    // The one-time bonus of the buy-booster tutorial: adds `coins` and marks "Promotion" in one
    // write, the first time only. Returns the coins granted (0 once granted before).
    static int GrantPromotion(int coins);
};
