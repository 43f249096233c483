// The game's one seeded random source. Same seed, same draws, on every machine: the generator and
// the mapping into ranges are our own, not the standard library's (whose distributions differ
// between implementations).
#pragma once

#include <cstdint>

namespace engine {

class Random {
  public:
    // An integer in [min, maxExclusive); min when the range is empty.
    static int Range(int min, int maxExclusive);
    // A float in [min, maxInclusive].
    static float Range(float min, float maxInclusive);
    // A float in [0, 1].
    static float Value();

    static void InitState(uint64_t seed);
    static uint64_t Seed();

  private:
    static uint64_t Next();
};

}  // namespace engine
