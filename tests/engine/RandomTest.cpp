#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Random.h"

namespace {

// Every range the game draws from: opponents' level offsets, the opponent's character, the default
// name's number, the opponent's search time, a cell, a name or word from a list, a chance, the
// simulated player's letter.
struct GameRange {
    const char* what;
    int minInclusive;
    int maxExclusive;
};
constexpr GameRange GAME_RANGES[] = {
    {"level offset", -3, 3},  {"opponent's character", 0, 12}, {"name number", 1000, 9999},
    {"search seconds", 4, 6}, {"cell of a word", 0, 12},       {"opponent name", 0, 126},
    {"chance", 0, 100},       {"English letter", 0, 26},       {"Russian letter", 0, 33},
};

TEST(RandomTest, EveryRangeTheGameDrawsFromIsCoveredEvenly) {
    engine::Random::Seed(20270104);
    for (const GameRange& range : GAME_RANGES) {
        const int size = range.maxExclusive - range.minInclusive;
        const int perValue = 200;
        std::vector<int> counts(static_cast<std::size_t>(size), 0);
        for (int i = 0; i < size * perValue; ++i) {
            const int value = engine::Random::Range(range.minInclusive, range.maxExclusive);
            ASSERT_GE(value, range.minInclusive) << range.what;
            ASSERT_LT(value, range.maxExclusive) << range.what;
            ++counts[static_cast<std::size_t>(value - range.minInclusive)];
        }
        // Each value is drawn about 200 times; 6 standard deviations either side.
        for (int count : counts) {
            EXPECT_GT(count, perValue - 85) << range.what;
            EXPECT_LT(count, perValue + 85) << range.what;
        }
    }
}

TEST(RandomTest, AWideBoundIsNotBiasedTowardSmallValues) {
    // Three quarters of 2^64: a bare remainder would give values under 2^62 half of the time,
    // an even draw a third of the time.
    constexpr std::uint64_t bound = 3ull << 62;
    engine::Random::Seed(5);
    int small = 0;
    const int draws = 30000;
    for (int i = 0; i < draws; ++i) {
        const std::uint64_t value = engine::Random::Below(bound);
        ASSERT_LT(value, bound);
        small += value < (1ull << 62) ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<double>(small) / draws, 1.0 / 3.0, 0.02);
}

TEST(RandomTest, ASeedGivesTheSameDrawsWithEveryStandardLibrary) {
    // Fixed numbers: the engine's output is fixed by the standard and the mapping is our own, so any
    // build (GCC's library, LLVM's, the browser's) must draw exactly these.
    engine::Random::Seed(42);
    std::vector<int> drawn;
    for (int i = 0; i < 8; ++i) drawn.push_back(engine::Random::Range(0, 100));
    drawn.push_back(engine::Random::Range(1000, 9999));
    drawn.push_back(engine::Random::Range(-3, 3));
    EXPECT_EQ(drawn, (std::vector<int>{6, 24, 50, 62, 81, 28, 36, 44, 7247, -2}));
}

TEST(RandomTest, AnEmptyRangeGivesItsLowerEndAndDrawsNothing) {
    engine::Random::Seed(9);
    const int first = engine::Random::Range(0, 1000);
    engine::Random::Seed(9);
    EXPECT_EQ(engine::Random::Range(5, 5), 5);
    EXPECT_EQ(engine::Random::Range(5, 2), 5);
    EXPECT_EQ(engine::Random::Range(0, 1000), first);
}

}  // namespace
