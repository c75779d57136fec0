// The percent chance and the opponent's chance table.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/SaveManager.h"
#include "game/utils/RandomOperations.h"
#include "support/GameFixture.h"

namespace {

using tarvel::Managers::EnemyManager;
using tarvel::Utils::RandomOperations;

// The fixed seed gives the same draws on every run, so the statistical bounds below cannot fail by
// luck.
class ChanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        engine::Random::Seed(77);
    }
    void TearDown() override { engine::ResetProcessState(); }
};

// A chance of 20 should hit 21 times in 100, and 0 still once. From 99 up every draw hits, and
// below zero none does.
TEST_F(ChanceTest, TryWithChanceIsTrueWithChancePlusOnePercent) {
    // 100,000 draws tell 21 % from 20 % by about eight standard deviations.
    constexpr int DRAWS = 100000;
    const struct {
        int chance;
        double probability;
    } cases[] = {{0, 0.01},  {1, 0.02}, {20, 0.21}, {50, 0.51}, {60, 0.61},
                 {98, 0.99}, {99, 1.0}, {150, 1.0}, {-1, 0.0},  {-40, 0.0}};
    for (const auto& c : cases) {
        int hits = 0;
        for (int i = 0; i < DRAWS; ++i) hits += RandomOperations::TryWithChance(c.chance) ? 1 : 0;
        const double expected = DRAWS * c.probability;
        // The standard deviation of a binomial count. For 0.21 it is about 129, so five of them
        // allow 644 hits either way, less than the 1000 that separate 21 % from 20 %. For
        // probabilities 0 and 1 it is zero and the count must match exactly.
        const double sd = std::sqrt(DRAWS * c.probability * (1 - c.probability));
        EXPECT_NEAR(hits, expected, 5 * sd) << "chance " << c.chance;
    }
}

// The cases sit on both sides of each border: 4 and 5 between A and B, 14 and 15 between B and C.
TEST_F(ChanceTest, BandFollowsTheRawExperiencePoints) {
    const struct {
        int exp;
        char band;
    } cases[] = {{0, 'A'},  {3, 'A'},  {4, 'A'},  {5, 'B'},  {9, 'B'},
                 {14, 'B'}, {15, 'C'}, {16, 'C'}, {250, 'C'}};
    for (const auto& c : cases) EXPECT_EQ(EnemyManager::BandFor(c.exp), c.band) << "exp " << c.exp;
}

TEST_F(ChanceTest, ChanceDependsOnBandAndOnWhetherSeventyPercentIsOpen) {
    // The ratio is hits / distinct letters in 32-bit floats, as the opponent computes it; exactly
    // 0.7 (7 of 10, 14 of 20) already counts as late.
    const auto ratio = [](int hit, int distinct) {
        // Both operands are converted first, so this is no integer division, and 7 of 10 and 14 of
        // 20 give the same float. That float lies slightly below the double 0.7, so a comparison
        // in doubles would put them on the early side.
        return static_cast<float>(hit) / static_cast<float>(distinct);
    };
    // Early in the word, bands A and B both give 60; late, they drop to 20 and 30, while C stays
    // at 50. 2 of 3 is about 0.667 and early, 5 of 7 about 0.714 and late.
    const struct {
        int exp;
        int hit;
        int distinct;
        int chance;
    } cases[] = {
        {3, 0, 10, 60},  {3, 6, 10, 60},  {3, 7, 10, 20},  {3, 14, 20, 20}, {3, 2, 3, 60},   {3, 5, 7, 20},
        {3, 10, 10, 20}, {4, 6, 10, 60},  {4, 7, 10, 20},  {5, 6, 10, 60},  {5, 7, 10, 30},  {5, 69, 100, 60},
        {14, 6, 10, 60}, {14, 7, 10, 30}, {15, 6, 10, 50}, {15, 7, 10, 50}, {15, 0, 10, 50}, {40, 9, 10, 50},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EnemyManager::ChanceFor(c.exp, ratio(c.hit, c.distinct)), c.chance)
            << "exp " << c.exp << ", " << c.hit << " of " << c.distinct << " hit";
}

// ---- The opponent in the real scene.

/// The scene with a one-word pack of our own and a player of the given experience.
class ChanceOpponentTest : public testing_support::GameFixture {
protected:
    // Seed, pack file and experience are all set before the scene is started, so that the game
    // begins with them.
    void StartWith(const std::string& word, int playerExp, std::uint64_t seed = 5) {
        engine::Random::Seed(seed);
        const auto path = DataDir() / "pack.json";
        std::ofstream(path) << nlohmann::json{
            {"Language", "English"},
            {"Words", {word}},
            {"Hints", {"a hint"}}}.dump();
        tarvel::Managers::SaveManager::Instance().PlayerSave.SetPlayerExp(playerExp);
        tarvel::SceneSetup::SceneOptions options;
        options.packFile = path.string();
        StartGame(options);
    }

    // The judged letters of one side, "Player" or "Enemy", in the order of the trace.
    std::vector<testing_support::TraceLine> Judged(const std::string& side) const {
        std::vector<testing_support::TraceLine> found;
        for (const auto& line : Lines("judge"))
            if (line["side"] == side)
                found.push_back(line);
        return found;
    }
};

// One battle up to the opponent's first move: the setup in the first two fields, the expected
// decision in the others.
struct FirstMoveCase {
    int playerExp;
    std::string playerHits;  // letters the player finds before missing
    char band;
    bool late;
    int chance;
};

void PrintTo(const FirstMoveCase& c, std::ostream* out) {
    *out << "exp " << c.playerExp << ", player found '" << c.playerHits << "'";
}

class OpponentFirstMoveTest : public ChanceOpponentTest,
                              public ::testing::WithParamInterface<FirstMoveCase> {};

// Plays real key presses up to the opponent's first move, then compares the decision it recorded
// with the table.
TEST_P(OpponentFirstMoveTest, UsesTheChanceOfThePlayersExperienceAndTheOpenPart) {
    const FirstMoveCase& c = GetParam();
    // Ten distinct letters, so each one found opens a tenth: "abcdef" is 0.6 and still early,
    // "abcdefg" is 0.7 and late.
    StartWith("abcdefghij", c.playerExp);
    std::string script = "click PlayButton\nwait 7\n";
    for (char letter : c.playerHits) script += std::string("press ") + letter + "\nwait 1.5\n";
    // z is not in the word, so this miss hands over the turn. 5.2 s cover a first move after 4 or
    // 5 s, but not a second one, which could come at 8 s at the earliest.
    script += "press z\nwait 5.2\n";
    Script(script);

    // Checked first, because a press that was not accepted would change the open part and make the
    // decision below meaningless. The added one is the miss.
    ASSERT_EQ(Judged("Player").size(), c.playerHits.size() + 1) << "the player's presses went through";
    ASSERT_EQ(Judged("Enemy").size(), 1u) << "the opponent moved once so far";
    const auto& move = EnemyManager::Instance().LastMove();
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->band, c.band);
    EXPECT_EQ(move->late, c.late);
    EXPECT_EQ(move->chance, c.chance);
    EXPECT_TRUE(move->drawn) << "both lists had letters";
    const std::string letter = Judged("Enemy")[0]["letter"];
    // Letters found by the player and the missed z are used up, so the opponent may choose
    // neither.
    EXPECT_EQ(c.playerHits.find(letter), std::string::npos) << "the opponent pressed a used letter";
    EXPECT_NE(letter, "z");
}

// Each band appears early and late; C has the same chance both times, so there only the late flag
// tells the cases apart.
INSTANTIATE_TEST_SUITE_P(
    ChanceBands, OpponentFirstMoveTest,
    ::testing::Values(FirstMoveCase{3, "", 'A', false, 60}, FirstMoveCase{3, "abcdef", 'A', false, 60},
                      FirstMoveCase{3, "abcdefg", 'A', true, 20}, FirstMoveCase{5, "", 'B', false, 60},
                      FirstMoveCase{5, "abcdefg", 'B', true, 30}, FirstMoveCase{15, "", 'C', false, 50},
                      FirstMoveCase{15, "abcdefg", 'C', true, 50}));

TEST_F(ChanceOpponentTest, HitsEveryTimeWhenOnlyWordLettersAreLeftAndThinksFourOrFiveSeconds) {
    // Every letter but z is in the word: once the player has pressed z, the opponent has no wrong
    // letter to draw and must find the whole word, one move every 4 or 5 seconds. A word of 25
    // letters is more than a pack file may hold, so the pack is made here; a long battle whose
    // misses have used up the wrong letters brings the opponent to the same lists.
    engine::Random::Seed(5);
    // Band B, whose chance is 60 or 30. Hits without exception therefore cannot be put down to the
    // chance.
    tarvel::Managers::SaveManager::Instance().PlayerSave.SetPlayerExp(5);
    auto content = tarvel::SceneSetup::LoadSceneContent({});
    auto pack = std::make_shared<tarvel::Scriptable::LanguagePack>();
    // The letters a to y, which leave z as the only wrong one.
    pack->Words = {u"abcdefghijklmnopqrstuvwxy"};
    pack->Hints = {u"a hint"};
    content.words = pack;
    StartGame(std::move(content));
    // 25 moves of at most 5 s take 125 s, so 135 s are enough for the whole word.
    Script("click PlayButton\nwait 7\npress z\nwait 135");

    const auto moves = Judged("Enemy");
    ASSERT_EQ(moves.size(), 25u);
    for (const auto& move : moves) EXPECT_TRUE(move["hit"].get<bool>()) << move.dump();
    // The move was not decided by the chance, because one of the two lists was empty.
    EXPECT_FALSE(EnemyManager::Instance().LastMove()->drawn);
    EXPECT_EQ(Lines("event", "OnEnemyWin").size(), 1u);

    const double firstTurn = *FirstTime("event", "OnEnemyTurnBegin");
    // The first thinking time counts from the start of the turn, the later ones from the move
    // before, since a hit keeps the turn with the opponent.
    std::vector<double> thinking = {moves[0]["t"].get<double>() - firstTurn};
    for (std::size_t i = 1; i < moves.size(); ++i)
        thinking.push_back(moves[i]["t"].get<double>() - moves[i - 1]["t"].get<double>());
    bool sawFour = false;
    bool sawFive = false;
    for (double seconds : thinking) {
        // The tolerance of 0.02 s allows for frame timing but still keeps the two durations far
        // apart.
        const bool four = std::abs(seconds - 4.0) < 0.02;
        const bool five = std::abs(seconds - 5.0) < 0.02;
        EXPECT_TRUE(four || five) << "thought for " << seconds << " s";
        sawFour = sawFour || four;
        sawFive = sawFive || five;
    }
    EXPECT_TRUE(sawFour && sawFive) << "both thinking times occur over 25 moves";
}

// Leaving for the menu while the opponent is thinking must cancel the effect of its move.
TEST_F(ChanceOpponentTest, PendingMoveDoesNothingOnceThePlayerHasLeft) {
    StartWith("cat", 5);
    // The player leaves 1 s after the miss, before the shortest thinking time of 4 s. The 8 s that
    // follow exceed the longest, so a move still pending would have shown.
    Script("click PlayButton\nwait 7\npress z\nwait 1\nclick BackToMenuButton\nwait 8");
    ASSERT_EQ(Lines("event", "OnGoToMenuInLevel").size(), 1u);
    EXPECT_TRUE(Judged("Enemy").empty());
    // Not even a decision was recorded, so the move stopped before it chose a letter.
    EXPECT_FALSE(EnemyManager::Instance().LastMove().has_value());
}

}  // namespace
