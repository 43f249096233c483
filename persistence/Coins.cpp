/*
 * Reads and writes the coin balance as one integer setting, with both Store overloads narrowing it
 * through the same clamp.
 */
#include "persistence/Coins.h"

#include <algorithm>

#include "engine/SettingsStore.h"
#include "persistence/Keys.h"

namespace Coins {

namespace {

// Clamping precedes the cast, so 2147483650 becomes 2147483647 instead of wrapping negative;
// negative balances within range stay as they are.
int Clamped(int64_t balance) {
    return static_cast<int>(std::clamp<int64_t>(balance, INT32_MIN, INT32_MAX));
}

}  // namespace

int Balance() {
    return engine::SettingsStore::Instance().GetInt(Keys::Name(Keys::COIN),
                                                    Keys::COIN.defaultValue);
}

void Store(int64_t balance) {
    engine::SettingsStore::Instance().SetInt(Keys::Name(Keys::COIN), Clamped(balance));
}

void Store(int64_t balance, const std::string& key, int value) {
    engine::SettingsStore::Instance().SetInts(
        {{Keys::Name(Keys::COIN), Clamped(balance)}, {key, value}});
}

}  // namespace Coins
