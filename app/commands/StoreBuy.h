// `lantern-rescue store buy`: buys boosters with coins from the settings store of the data
// folder, one purchase after another, as the store's buy buttons do. Each purchase is one
// durable write of the balance and the count it raises; the kill campaign stops this command at
// random moments to check that no purchase is ever half kept.
#pragma once

#include <ostream>
#include <string>

// Buys `times` boosters, cycling through `items` (count keys such as "rainbow"; "all" for the
// seven), until the coins run out. Prints {"bought": n, "coins": balance} on `out`. Returns 0,
// or 2 for an item that is no booster (named on `err`).
int RunStoreBuy(const std::string& items, int times, std::ostream& out, std::ostream& err);
