// The word-pack and script fuzz entries, replayed under the test build's sanitizers: their seed
// corpora, every cut of each seed and a fixed set of mutations. `./dev fuzz` explores further.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "engine/core/ProcessState.h"
#include "fuzz/PackFuzzEntry.h"
#include "fuzz/ScriptFuzzEntry.h"

namespace {

namespace fs = std::filesystem;

using Entry = std::function<bool(const std::string&)>;

/// The seeds of one corpus by file name.
std::map<std::string, std::string> Seeds(const std::string& corpus) {
    std::map<std::string, std::string> seeds;
    for (const auto& file :
         fs::directory_iterator(fs::path(WORD_DUEL_TEST_SOURCE_DIR) / "../fuzz/corpus" / corpus)) {
        std::ifstream in(file.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        seeds[file.path().filename().string()] = bytes.str();
    }
    return seeds;
}

struct Target {
    std::string corpus;
    Entry feed;
    std::set<std::string> refusedSeeds;  ///< seeds that are not good input on purpose
};

class InputFuzzCorpusTest : public ::testing::TestWithParam<Target> {
protected:
    void SetUp() override { engine::ResetProcessState(); }
    void TearDown() override { engine::ResetProcessState(); }
};

TEST_P(InputFuzzCorpusTest, SeedsReadAndEveryCutEndsInInputOrARefusal) {
    const auto seeds = Seeds(GetParam().corpus);
    ASSERT_GE(seeds.size(), 3u);
    for (const auto& [name, seed] : seeds) {
        SCOPED_TRACE(name);
        EXPECT_EQ(GetParam().feed(seed), !GetParam().refusedSeeds.contains(name));
        // The entry aborts on a broken rule; reaching the end is what each cut checks.
        for (std::size_t length = 0; length < seed.size(); ++length) GetParam().feed(seed.substr(0, length));
    }
}

TEST_P(InputFuzzCorpusTest, MutatedSeedsEndInInputOrARefusal) {
    std::mt19937 random(20261224);
    int good = 0;
    int inputs = 0;
    for (const auto& [name, seed] : Seeds(GetParam().corpus)) {
        for (int round = 0; round < 300; ++round) {
            std::string mutated = seed;
            for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
                const std::size_t at = random() % mutated.size();
                const char byte = static_cast<char>(random());
                switch (random() % 5) {
                    case 0:
                        mutated[at] = byte;
                        break;
                    case 1:
                        mutated.insert(at, 1, byte);
                        break;
                    case 2:
                        mutated.erase(at, 1 + random() % 8);
                        break;
                    case 3:
                        mutated.insert(at, std::string(1 + random() % 200, byte));  // long runs
                        break;
                    default:
                        mutated.insert(at, mutated.substr(at / 2, 1 + random() % 40));  // repeats
                        break;
                }
                if (mutated.empty())
                    mutated.assign(1, '\0');
            }
            good += GetParam().feed(mutated);
            ++inputs;
        }
    }
    EXPECT_GT(good, 0);
    EXPECT_LT(good, inputs);
}

INSTANTIATE_TEST_SUITE_P(
    Readers, InputFuzzCorpusTest,
    ::testing::Values(Target{"pack",
                             [](const std::string& bytes) {
                                 return fuzz::FuzzPackLoader(
                                     reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                             },
                             // A pack of names has no hints, so no battle words; a number past a double's
                             // range once escaped the loader as an exception of the parser's own.
                             {"names.json", "number-overflow.json"}},
                      Target{"script",
                             [](const std::string& bytes) {
                                 return fuzz::FuzzScriptReader(
                                     reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
                             },
                             {}}),
    [](const ::testing::TestParamInfo<Target>& target) { return target.param.corpus; });

}  // namespace
