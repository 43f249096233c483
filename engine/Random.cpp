/*
 * Expands one seed into four state words and draws 64-bit numbers from them, which the Range and
 * Value calls scale down. The state lives in the current Services, so each draw shifts all later
 * ones.
 */
#include "engine/Random.h"

#include "engine/Services.h"

namespace engine {
namespace {

// SplitMix64 seeds xoshiro256**: fast, small, and good enough for a game.
RandomState& State() {
    return Services::Current().random;
}

// Advances x in place, so repeated calls give different words.
uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// k must be 1 to 63; 0 would shift by 64, which is undefined.
inline uint64_t Rotl(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void Random::InitState(uint64_t seed) {
    RandomState& state = State();
    state.seed = seed;
    uint64_t x = seed;
    for (auto& word : state.s) word = SplitMix(x);
}

uint64_t Random::Seed() {
    return State().seed;
}

uint64_t Random::Next() {
    auto& s = State().s;
    // The result and t need s[1] before it is changed below.
    const uint64_t result = Rotl(s[1] * 5, 7) * 9;
    const uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 45);
    return result;
}

int Random::Range(int min, int maxExclusive) {
    // An empty range uses up no draw.
    if (maxExclusive <= min) return min;
    // Widened first, since the span can exceed int.
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Multiply-shift keeps every value of a small span equally likely to within 2^-32.
    const uint64_t pick = ((Next() >> 32) * span) >> 32;
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(pick));
}

float Random::Value() {
    // 24 bits fit a float exactly, and the largest gives 1.
    return static_cast<float>((Next() >> 40) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float maxInclusive) {
    return min + (maxInclusive - min) * Value();
}

}  // namespace engine
