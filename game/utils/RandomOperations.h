#pragma once
/// Chance helpers on the shared random source.

#include <array>
#include <cstddef>

#include "engine/core/Random.h"

namespace tarvel::Utils {

class RandomOperations {
public:
    /// True when a uniform whole number from 0 to 99 is at most `chance`: probability (chance + 1) %
    /// for chance 0..99, always for 99 and more, never for a negative chance.
    static bool TryWithChance(int chance) { return engine::Random::Range(0, 100) <= chance; }
};

class RandomEnum {
public:
    /// A uniformly chosen value of an enumeration, given the list of its declared values.
    template <class E, std::size_t N>
    static E GetRandomEnum(const std::array<E, N>& values) {
        static_assert(N > 0);
        return values[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(N)))];
    }
};

}  // namespace tarvel::Utils
