#pragma once
/// The one shared source of random numbers. Unseeded (different every run) unless `Seed` is called,
/// as `--seed N` does; a seeded run draws the same numbers every time.

#include <cstdint>

namespace engine {

class Random {
public:
    /// Makes the sequence repeatable from now on.
    static void Seed(std::uint64_t seed);
    /// A uniform whole number in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    /// A uniform whole number in [0, bound), bound > 0: the engine's 64-bit numbers mapped by our own
    /// rule (rejection, then remainder), so a seed gives the same draws with every standard library.
    static std::uint64_t Below(std::uint64_t bound);
};

}  // namespace engine
