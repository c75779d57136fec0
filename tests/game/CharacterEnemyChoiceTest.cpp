// The opponent draw: which front part of the opponent list each level draws from, over many draws
// of the shared random source with a fixed seed.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "game/characters/EnemyChoice.h"

namespace {

using tarvel::Characters::EnemyChoice;

class CharacterEnemyChoiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        // The fixed seed makes the drawn sets the same on every run. It is set after the reset, so
        // the reset cannot undo it.
        engine::Random::Seed(7);
    }
    void TearDown() override { engine::ResetProcessState(); }

    /// Templates named "0", "1", ... so that a drawn one tells its index.
    static std::vector<engine::Template> Opponents(int count) {
        std::vector<engine::Template> opponents;
        // No maker is given: the tests read only the drawn template's name and build nothing.
        for (int i = 0; i < count; ++i) opponents.push_back({std::to_string(i), nullptr});
        return opponents;
    }

    /// The indices drawn in `draws` draws for a level.
    static std::set<int> DrawnAt(const std::vector<engine::Template>& opponents, int level,
                                 int draws = 2000) {
        std::set<int> drawn;
        // Enough draws that a missing index means it cannot be drawn: in an even draw from 10, a
        // given index stays out of 2000 draws with a chance of 0.9 to the power 2000.
        for (int i = 0; i < draws; ++i)
            drawn.insert(std::stoi(EnemyChoice::GetNextEnemyCharacterToSpawn(opponents, level).name));
        return drawn;
    }

    // The expected set is compared as a whole, so an index left out fails a test just as one too
    // many does.
    static std::set<int> Band(int size) {
        std::set<int> band;
        for (int i = 0; i < size; ++i) band.insert(i);
        return band;
    }
};

TEST_F(CharacterEnemyChoiceTest, EachLevelDrawsFromItsWholeBandAndNothingBeyond) {
    // The share is 0.2 up to level 1, 0.4 at 2 and 3, 0.6 at 4 and 5, 0.8 at 6 and 7, and 1 from 8
    // on; times the list's length and cut to a whole number it gives the band. Three templates at
    // level 6: 3 * 0.8 = 2.4, so indices 0 and 1.
    const struct {
        int templates;
        int level;
        int band;  ///< the indices 0 .. band - 1
    } rows[] = {
        {10, -3, 2},
        {10, 0, 2},
        {10, 1, 2},
        {10, 2, 4},
        {10, 3, 4},
        {10, 4, 6},
        {10, 5, 6},
        {10, 6, 8},
        {10, 7, 8},
        {10, 8, 10},
        {10, 40, 10},
        // Three templates: 3 × 0.2 and 3 × 0.6 are cut to 0 and 1 (a bound of 0 gives the first).
        {3, 1, 1},
        {3, 2, 1},
        {3, 5, 1},
        {3, 6, 2},
        {3, 7, 2},
        {3, 8, 3},
        {5, 1, 1},
        {5, 2, 2},
        {5, 4, 3},
        {5, 6, 4},
        {5, 8, 5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.templates) + " templates, level " + std::to_string(row.level));
        EXPECT_EQ(DrawnAt(Opponents(row.templates), row.level), Band(row.band));
    }
}

TEST_F(CharacterEnemyChoiceTest, ANewRecordMeetsOnlyTheFirstFourOfTenUntilLevelThree) {
    const auto opponents = Opponents(10);
    // 5 to 14 points give opponent levels 2 and 3 (points / 5 + 1), and both draw from 0.4 of the
    // list.
    for (int exp : {5, 9, 10, 14}) {
        SCOPED_TRACE("exp " + std::to_string(exp));
        EXPECT_EQ(DrawnAt(opponents, EnemyChoice::EnemyLevel(exp)), Band(4));
    }
    EXPECT_EQ(DrawnAt(opponents, EnemyChoice::EnemyLevel(15)), Band(6)) << "level 3";
    EXPECT_EQ(DrawnAt(opponents, EnemyChoice::EnemyLevel(4)), Band(2)) << "below a new record's 5 points";
    EXPECT_EQ(DrawnAt(opponents, EnemyChoice::EnemyLevel(35)), Band(10)) << "level 7";
}

TEST_F(CharacterEnemyChoiceTest, ASingleTemplateIsEveryOpponentAtEveryLevel) {
    const auto single = Opponents(1);
    // Below level 8 the bound is cut to 0, as in 1 * 0.8, which gives the first template; 50 draws
    // are enough where one answer is possible.
    for (int level : {0, 1, 2, 4, 6, 8, 100}) EXPECT_EQ(DrawnAt(single, level, 50), Band(1)) << level;
}

TEST_F(CharacterEnemyChoiceTest, TheDrawFollowsTheSharedRandomSource) {
    const auto opponents = Opponents(10);
    std::vector<std::string> first, second;
    engine::Random::Seed(99);
    for (int i = 0; i < 50; ++i)
        first.push_back(EnemyChoice::RandomEnemyPrefabByPercent(opponents, 1.0f).name);
    engine::Random::Seed(99);
    for (int i = 0; i < 50; ++i)
        second.push_back(EnemyChoice::RandomEnemyPrefabByPercent(opponents, 1.0f).name);
    EXPECT_EQ(first, second);

    // A bound of 0 takes no number from the source: the sequence goes on as if it had not been asked.
    engine::Random::Seed(99);
    // 10 * 0.05 is cut to 0. Had that call taken a number, the full draw after it would run ahead
    // of the sequence in `first`.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(EnemyChoice::RandomEnemyPrefabByPercent(opponents, 0.05f).name, "0");
        EXPECT_EQ(EnemyChoice::RandomEnemyPrefabByPercent(opponents, 1.0f).name, first[i]);
    }
}

TEST_F(CharacterEnemyChoiceTest, TheLevelOfTheOpponentIsThePlayersPlusOne) {
    const struct {
        int exp;
        int level;
    } cases[] = {{0, 1}, {4, 1}, {5, 2}, {9, 2}, {10, 3}, {34, 7}, {35, 8}};
    for (const auto& c : cases) EXPECT_EQ(EnemyChoice::EnemyLevel(c.exp), c.level) << c.exp;
}

TEST_F(CharacterEnemyChoiceTest, DrawingFromNoTemplatesOrBeyondTheListStops) {
    EXPECT_DEATH(EnemyChoice::GetNextEnemyCharacterToSpawn({}, 3),
                 "fatal: EnemyChoice: there is no opponent");
    // 4 * 1.5 is 6, more than the 4 templates in the list, so the call stops instead of drawing
    // past the end.
    EXPECT_DEATH(EnemyChoice::RandomEnemyPrefabByPercent(Opponents(4), 1.5f),
                 "fatal: EnemyChoice: the front part");
}

}  // namespace
