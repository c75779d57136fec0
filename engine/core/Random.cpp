/*
 * Draws every number from one 64-bit Mersenne Twister, created on first use and seeded again from
 * the random device at each process reset.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {

std::mt19937_64& Source() {
    static std::mt19937_64 source{std::random_device{}()};
    return source;
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    Source().seed(seed);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    // The distribution includes its upper bound, hence the minus one.
    std::uniform_int_distribution<int> uniform(minInclusive, maxExclusive - 1);
    return uniform(Source());
}

static const bool kRandomReset = (OnProcessReset([] { Source().seed(std::random_device{}()); }), true);

}  // namespace engine
