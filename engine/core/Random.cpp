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

std::uint64_t Random::Below(std::uint64_t bound) {
    // The standard fixes the engine's numbers, not how a distribution maps them, so the mapping is
    // ours: every standard library then draws the same. Draws under 2^64 mod bound are refused, so
    // that each remainder has the same number of draws behind it.
    const std::uint64_t refused = (0 - bound) % bound;
    std::uint64_t draw = Source()();
    while (draw < refused) draw = Source()();
    return draw % bound;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive)
        return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(Below(span)));
}

static const bool kRandomReset = (OnProcessReset([] { Source().seed(std::random_device{}()); }), true);

}  // namespace engine
