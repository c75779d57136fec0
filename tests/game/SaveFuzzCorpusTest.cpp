// The fuzz target's entry, replayed under the test build's sanitizers: the seed corpus, every cut
// of it and a fixed set of mutations. `./dev fuzz` explores further with libFuzzer.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "fuzz/SaveFuzzEntry.h"

namespace {

namespace fs = std::filesystem;

/// Seeds that are well-formed streams but no record on purpose: the reader must refuse them.
bool RefusedOnPurpose(const fs::path& seed) {
    return seed.filename().string().starts_with("refused-");
}

/// The seeds, each with whether it holds a readable record.
std::vector<std::pair<std::string, bool>> Seeds() {
    std::vector<std::pair<std::string, bool>> seeds;
    for (const auto& entry :
         fs::directory_iterator(fs::path(WORD_DUEL_TEST_SOURCE_DIR) / "../fuzz/corpus/save")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        seeds.emplace_back(bytes.str(), !RefusedOnPurpose(entry.path()));
    }
    return seeds;
}

bool Feed(const std::string& bytes) {
    return fuzz::FuzzSaveReader(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

TEST(SaveFuzzCorpus, SeedsReadAndNoCutOfThemDoes) {
    const auto seeds = Seeds();
    ASSERT_GE(seeds.size(), 8u);
    for (const auto& [seed, readable] : seeds) {
        EXPECT_EQ(Feed(seed), readable) << "every seed but those refused on purpose is a readable record";
        // Every cut of a small seed, and an odd stride through the rest, to keep the test quick.
        const std::size_t step = seed.size() < 1400 ? 1 : 13;
        for (std::size_t length = 0; length < seed.size(); length += step)
            ASSERT_FALSE(Feed(seed.substr(0, length)))
                << "a file cut to " << length << " bytes read as a record";
    }
}

TEST(SaveFuzzCorpus, MutatedSeedsEndInARecordOrAnError) {
    std::mt19937 random(20261223);
    int readable = 0;
    int inputs = 0;
    for (const auto& entry : Seeds()) {
        const std::string& seed = entry.first;
        for (std::size_t at = 0; at < seed.size(); at += 11) {
            std::string flipped = seed;
            flipped[at] = static_cast<char>(flipped[at] ^ 0x80);
            readable += Feed(flipped);
            ++inputs;
        }
        for (int round = 0; round < 150; ++round) {
            std::string mutated = seed;
            for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
                const std::size_t at = random() % mutated.size();
                const char byte = static_cast<char>(random());
                switch (random() % 4) {
                    case 0:
                        mutated[at] = byte;
                        break;
                    case 1:
                        mutated.insert(at, 1, byte);
                        break;
                    case 2:
                        mutated.erase(at, 1 + random() % 8);
                        break;
                    default:
                        mutated.replace(at, 4, std::string("\xff\xff\xff\x7f", 4));
                        break;
                }
                if (mutated.empty())
                    mutated.assign(1, '\0');  // one NUL byte: the next edit takes a position modulo the size
            }
            readable += Feed(mutated);
            ++inputs;
        }
    }
    // Reaching here without an abort or a sanitizer report is the test; the counts show that the
    // mutations exercised both outcomes.
    EXPECT_GT(readable, 0);
    EXPECT_LT(readable, inputs);
}

}  // namespace
