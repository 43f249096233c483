// The coin balance, kept in the engine's settings store under "coin", and the one way it is
// written: clamped to the counter's range, and in the same durable write as what the coins paid
// for or came with, so that a crash keeps both or neither.
#pragma once

#include <cstdint>
#include <string>

namespace Coins {

int Balance();
// Stores the balance (a value beyond the 32-bit counter stays at its limit).
void Store(int64_t balance);
// Stores the balance and `key` = `value` in one durable write.
void Store(int64_t balance, const std::string& key, int value);

}  // namespace Coins
