/*
 * Checks PlayerSave by itself, with no file or manager: starting values, the level derived from
 * experience, default names and the marks for characters already shown. Several getters also
 * write: GetPlayerName stores the default name it makes up, and CurrentCharacterSelected marks the
 * selected character as shown. The Stored... methods return the fields as they are, so the tests
 * use them to look at a record without changing it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <regex>

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/Text.h"
#include "game/managers/PlayerSave.h"

namespace {

// Process-wide state is reset before each test; the records are locals of the tests and need no
// cleanup.
class SaveRecordTest : public ::testing::Test {
protected:
    void SetUp() override { engine::ResetProcessState(); }
};

// The name starts as an empty text while the selection starts as null, and comparing with
// std::nullopt keeps that difference visible.
TEST_F(SaveRecordTest, NewRecordHoldsTheStartingValues) {
    PlayerSave save;
    EXPECT_EQ(save.GetPlayerExp(), 5);
    EXPECT_EQ(save.PlayerLevel(), 1);
    EXPECT_EQ(save.StoredPlayerName(), std::u16string());
    EXPECT_TRUE(save.CompletedWords.empty());
    EXPECT_EQ(save.StoredCharacterSelected(), std::nullopt);
    EXPECT_TRUE(save.StoredUnlockShown().empty());
}

TEST_F(SaveRecordTest, LevelIsExpDividedByFiveTruncatingTowardZero) {
    // The negative pairs separate truncation from rounding down: -4 / 5 is 0 here, where rounding
    // down would give -1.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {5, 1}, {9, 1}, {10, 2}, {30, 6}, {-4, 0}, {-5, -1}};
    for (auto [exp, level] : cases) {
        PlayerSave save;
        save.SetPlayerExp(exp);
        EXPECT_EQ(save.PlayerLevel(), level) << "exp " << exp;
    }
}

TEST_F(SaveRecordTest, ExperienceGrowsUpToTheLargestCountAndNeverWraps) {
    constexpr int LARGEST = std::numeric_limits<int>::max();
    struct Case {
        int exp, points, after;
    };
    // The sum stops at the upper end: LARGEST - 3 plus 25 gives LARGEST. Ordinary sums from a
    // negative exp are exact, as in -7 + 25 = 18, and so is one that starts at the smallest int.
    const Case cases[] = {{5, 1, 6},
                          {-7, 25, 18},
                          {LARGEST - 1, 1, LARGEST},
                          {LARGEST, 1, LARGEST},
                          {LARGEST - 3, 25, LARGEST},
                          {std::numeric_limits<int>::min(), 5, std::numeric_limits<int>::min() + 5}};
    for (const Case& c : cases) {
        PlayerSave save;
        save.SetPlayerExp(c.exp);
        save.AddPlayerExp(c.points);
        EXPECT_EQ(save.GetPlayerExp(), c.after) << c.exp << " + " << c.points;
    }
}

TEST_F(SaveRecordTest, MissingNameBecomesOneStableDefaultName) {
    const std::regex pattern("Player#[0-9]{4}");
    for (std::optional<std::u16string> stored :
         {std::optional<std::u16string>(u""), std::optional<std::u16string>()}) {
        PlayerSave save;
        save.SetPlayerName(stored);
        const std::u16string name = save.GetPlayerName();
        const std::string utf8 = engine::text::ToUtf8(name);
        ASSERT_TRUE(std::regex_match(utf8, pattern)) << utf8;
        // "Player#" is 7 characters long, so the digits start at index 7.
        const int number = std::stoi(utf8.substr(7));
        EXPECT_GE(number, 1000);
        EXPECT_LE(number, 9998);
        EXPECT_EQ(save.GetPlayerName(), name) << "later calls return the same name";
        EXPECT_EQ(save.StoredPlayerName(), name) << "the default name is kept in memory";
    }
}

TEST_F(SaveRecordTest, DefaultNamesCoverTheWholeRangeAndNoMore) {
    // The fixed seed makes the run repeatable, and the test depends on it. There are 8999 possible
    // numbers, so even 20000 evenly spread draws miss a given end about one time in nine; another
    // seed or a smaller count could fail with the range unchanged.
    engine::Random::Seed(7);
    int lowest = 10000;
    int highest = 0;
    for (int i = 0; i < 20000; ++i) {
        PlayerSave save;
        const int number = std::stoi(engine::text::ToUtf8(save.RandomDefName()).substr(7));
        lowest = std::min(lowest, number);
        highest = std::max(highest, number);
    }
    EXPECT_EQ(lowest, 1000);
    EXPECT_EQ(highest, 9998);
}

TEST_F(SaveRecordTest, ChosenNameIsReturnedAndEmptyNameIsReplacedLater) {
    PlayerSave save;
    save.SetPlayerName(u"Ада");
    EXPECT_EQ(save.GetPlayerName(), u"Ада");
    // Setting an empty name does not bring up a default at once; the next GetPlayerName does.
    save.SetPlayerName(u"");
    EXPECT_EQ(save.StoredPlayerName(), u"") << "stored as given";
    EXPECT_NE(save.GetPlayerName(), u"");
}

TEST_F(SaveRecordTest, ReadingTheSelectedCharacterMarksItShown) {
    PlayerSave save;
    EXPECT_EQ(save.CurrentCharacterSelected(), std::nullopt);
    EXPECT_TRUE(save.StoredUnlockShown().empty()) << "a null selection adds no entry";

    // StoreCharacterSelected sets the selection without a mark, which is what lets the next lines
    // see the getter add it. SetCurrentCharacterSelected does both.
    save.StoreCharacterSelected(u"Knight");
    EXPECT_FALSE(save.IsCharacterUnlockShown(u"Knight"));
    EXPECT_EQ(save.CurrentCharacterSelected(), u"Knight");
    EXPECT_TRUE(save.IsCharacterUnlockShown(u"Knight"));

    save.SetCurrentCharacterSelected(u"Mage");
    EXPECT_TRUE(save.IsCharacterUnlockShown(u"Mage")) << "selecting marks too";
}

TEST_F(SaveRecordTest, UnlockMarksAreSetOnceAndKeepTheirOrder) {
    PlayerSave save;
    // The second Rogue neither adds an entry nor moves the first one behind Knight, and the null
    // adds nothing.
    save.SetCharacterUnlockShown(u"Rogue");
    save.SetCharacterUnlockShown(u"Knight");
    save.SetCharacterUnlockShown(u"Rogue");
    save.SetCharacterUnlockShown(std::nullopt);
    const PlayerSave::UnlockShownEntries expected = {{u"Rogue", true}, {u"Knight", true}};
    EXPECT_EQ(save.StoredUnlockShown(), expected);
    EXPECT_FALSE(save.IsCharacterUnlockShown(u"Mage"));

    // Storing replaces the whole list, so Rogue and Knight are gone and the size at the end is 1.
    save.StoreUnlockShown({{u"Mage", false}});
    EXPECT_FALSE(save.IsCharacterUnlockShown(u"Mage")) << "a stored false reads false";
    save.SetCharacterUnlockShown(u"Mage");
    EXPECT_TRUE(save.IsCharacterUnlockShown(u"Mage")) << "marking overwrites";
    EXPECT_EQ(save.StoredUnlockShown().size(), 1u);
}

}  // namespace
