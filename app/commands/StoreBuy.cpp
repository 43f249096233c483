/*
 * Resolves booster names to KEYITEM indexes, then buys one at a time and prints the purchases made
 * and the balance left. Names are all resolved before the first purchase, so a bad one costs
 * nothing.
 */
#include "app/commands/StoreBuy.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/CoinManager.h"

int RunStoreBuy(const std::string& items, int times, std::ostream& out, std::ostream& err) {
    std::vector<int> chosen;
    std::stringstream in(items);
    for (std::string name; std::getline(in, name, ',');) {
        if (name == "all") {
            for (int i = 0; i < CoinManager::KEYITEM_NONE; ++i) chosen.push_back(i);
            continue;
        }
        const auto* end = CoinManager::KEYITEM.begin() + CoinManager::KEYITEM_NONE;
        const auto* found = std::find(CoinManager::KEYITEM.begin(), end, name);
        if (found == end) {
            err << "lantern-rescue: store buy: \"" << name.substr(0, 40)
                << "\" is no booster (expected rainbow, superaim, superswap, dragonegg, "
                   "antibadboon, antideath, antilaterndrain or all)\n";
            return 2;
        }
        chosen.push_back(static_cast<int>(found - CoinManager::KEYITEM.begin()));
    }
    if (chosen.empty()) {
        err << "lantern-rescue: store buy: no item given (expected --item NAME)\n";
        return 2;
    }
    int bought = 0;
    for (int i = 0; i < times; ++i) {
        // Items 0 and 1 with `times` 3 buy 0, 1, 0. The empty check above keeps the modulo from
        // dividing by zero.
        const int item = chosen[static_cast<size_t>(i) % chosen.size()];
        // The first refused purchase ends the run, without trying later items, and the command
        // still returns 0.
        if (!CoinManager::Spend(CoinManager::Price(item), CoinManager::CountKey(item))) break;
        ++bought;
    }
    nlohmann::json j;
    j["bought"] = bought;
    j["coins"] = CoinManager::Balance();
    out << j.dump() << "\n";
    return 0;
}
