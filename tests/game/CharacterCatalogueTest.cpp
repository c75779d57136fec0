// The character catalogue's queries against a real player record: which character is locked, which
// one the player is heading for, how far along the way, and how the catalogue is read and kept.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Text.h"
#include "game/characters/CharacterUtils.h"
#include "game/managers/SaveManager.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

using tarvel::Characters::CharacterAsset;
using tarvel::Characters::CharacterDataPtr;
using tarvel::Characters::CharacterUtils;
using tarvel::Managers::SaveManager;

/// A catalogue entry: name and unlock level.
struct Entry {
    std::string name;
    int level;
};

// A null pointer becomes "none", so a query that finds nothing is compared as text like the
// others; a test character must therefore not be named "none".
std::string NameOf(const CharacterDataPtr& data) {
    return data ? engine::text::ToUtf8(data->Name()) : "none";
}

std::vector<std::string> Names(const std::vector<CharacterDataPtr>& list) {
    std::vector<std::string> names;
    for (const auto& data : list) names.push_back(NameOf(data));
    return names;
}

/// A fresh process per case, with the player record of a temporary data directory.
class CharacterCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Made once per case and not in Restart(), so a save written before a restart is still
        // there after it.
        _dataDir = testing_support::MakeTempDir("word-duel-characters");
        Restart();
    }
    void TearDown() override {
        // The reset runs while the fixture's members still exist, because the resolver handed over
        // by UseCatalogue() captures `this`.
        engine::ResetProcessState();
        // With an error code remove_all reports a failure instead of throwing, so a folder that
        // cannot be deleted does not fail the case.
        std::error_code ignored;
        std::filesystem::remove_all(_dataDir, ignored);
    }

    /// A new run of the game on the same data directory.
    void Restart() {
        // The reset comes first, so the data path and the log set below belong to the new run. The
        // kept catalogue goes with it, so a test calls UseCatalogue() again before its next query;
        // `resolved` is not cleared and goes on growing.
        engine::ResetProcessState();
        engine::DataDirectory::SetPath(_dataDir.string());
        log.Clear();
        log.Attach();
    }

    static PlayerSave& Record() { return SaveManager::Instance().PlayerSave; }

    /// Hands over the entries in this order; each template is named "<name>Template".
    void UseCatalogue(const std::vector<Entry>& entries) {
        std::vector<CharacterAsset> catalogue;
        for (const Entry& entry : entries)
            catalogue.push_back({entry.name, entry.name + "Template",
                                 "Characters/Icons/" + entry.name + ".png", entry.level});
        // The resolver is called when characters are built, not here, and notes each name asked,
        // which lets tests count loads: one call per entry and load.
        CharacterUtils::Use(std::move(catalogue), [this](const std::string& name) {
            resolved.push_back(name);
            // `name` is captured by copy because the maker runs later, when the resolver's
            // argument may be gone. The made object bears the template's name, which the
            // instantiation test reads back.
            return engine::Template{
                name, [name](engine::Scene& scene) -> engine::Object& { return scene.CreateObject(name); }};
        });
    }

    engine::RecordingLog log;
    std::vector<std::string> resolved;  ///< template names asked of the resolver, in order

private:
    std::filesystem::path _dataDir;
};

// A player's level is the points divided by 5, rounded down, so these open at 5, 10, 15 and 40
// points. The gap between 3 and 8 lets a player at level 4 have only Knight ahead.
const std::vector<Entry> kSteps = {{"Scout", 1}, {"Cat", 2}, {"Frog", 3}, {"Knight", 8}};

TEST_F(CharacterCatalogueTest, CatalogueIsReadOnFirstUseAndKeptUntilTheProcessReset) {
    UseCatalogue(kSteps);
    EXPECT_TRUE(resolved.empty()) << "nothing is read before the first use";

    const auto& list = CharacterUtils::CharacterDataList();
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Scout", "Cat", "Frog", "Knight"}));
    EXPECT_EQ(list[1]->Prefab().name, "CatTemplate");
    EXPECT_EQ(list[1]->Icon(), "Characters/Icons/Cat.png");
    EXPECT_EQ(list[1]->LevelToUnlock(), 2);
    EXPECT_EQ(resolved.size(), 4u);

    // A later scene's catalogue does not replace the one already read, but fresh loads see it.
    UseCatalogue({{"Wizard", 1}});
    const auto& again = CharacterUtils::CharacterDataList();
    // Equal addresses show that the very same list is returned, not an equal one built anew.
    EXPECT_EQ(&again, &list);
    EXPECT_EQ(Names(again), (std::vector<std::string>{"Scout", "Cat", "Frog", "Knight"}));
    const auto fresh = CharacterUtils::GetAllCharactersData();
    EXPECT_EQ(Names(fresh), (std::vector<std::string>{"Wizard"}));
    EXPECT_EQ(resolved.back(), "WizardTemplate");

    // `list` and `again` are not read past this point: the reset drops the kept catalogue, and the
    // next read builds the new run's.
    Restart();
    UseCatalogue({{"Ninja", 1}});
    EXPECT_EQ(Names(CharacterUtils::CharacterDataList()), (std::vector<std::string>{"Ninja"}));
}

TEST_F(CharacterCatalogueTest, FreshLoadsMakeNewCharactersWithNewTemplates) {
    UseCatalogue(kSteps);
    const auto first = CharacterUtils::GetAllCharactersData();
    const auto second = CharacterUtils::GetAllCharactersData();
    ASSERT_EQ(first.size(), second.size());
    // Compares the pointers, so the two Scouts must be separate objects even though they come from
    // the same entry.
    EXPECT_NE(first[0], second[0]);
    EXPECT_EQ(resolved.size(), 8u);

    engine::Scene scene;
    scene.MakeActive();
    engine::Object& made = scene.Instantiate(first[2]->Prefab());
    EXPECT_EQ(made.Name(), "FrogTemplate");
}

TEST_F(CharacterCatalogueTest, ReadingTheCatalogueBeforeTheSceneHandsItOverStops) {
    // EXPECT_DEATH runs the call in a child process and matches its error output, so the stop does
    // not end the test run. No UseCatalogue() comes before it, which is the condition under test.
    EXPECT_DEATH(CharacterUtils::CharacterDataList(), "fatal: CharacterUtils: the catalogue is read before");
}

TEST_F(CharacterCatalogueTest, LookupByNameIsExactAndFindsTheFirstOfRepeatedNames) {
    UseCatalogue({{"Scout", 1}, {"Cat", 2}, {"Cat", 5}});
    // Names are compared whole and with case: "cat" and "Cat " with its trailing space find
    // nothing. The level tells the two Cats apart: 2 is the earlier entry, 5 would be the later.
    const struct {
        std::optional<std::u16string> name;
        std::string found;
        int level;
    } cases[] = {
        {u"Cat", "Cat", 2}, {u"cat", "none", 0},       {u"CAT", "none", 0},  {u"Cat ", "none", 0},
        {u"", "none", 0},   {std::nullopt, "none", 0}, {u"Frog", "none", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? engine::text::ToUtf8(*c.name) : "null");
        const CharacterDataPtr found = CharacterUtils::GetCharacterDataByName(c.name);
        EXPECT_EQ(NameOf(found), c.found);
        if (found) {
            EXPECT_EQ(found->LevelToUnlock(), c.level);
        }
    }
}

TEST_F(CharacterCatalogueTest, ACharacterIsLockedWhileThePlayersLevelIsBelowItsOwn) {
    UseCatalogue(kSteps);
    // The edges of the division by 5: 9 points are level 1, so a level 2 character is locked, and
    // 10 points open it. Under 5 points the level is 0 and even a level 1 character is locked.
    const struct {
        int exp;
        int characterLevel;
        bool locked;
    } cases[] = {{5, 1, false}, {5, 2, true}, {9, 2, true},   {10, 2, false}, {10, 3, true},
                 {4, 1, true},  {0, 1, true}, {40, 8, false}, {39, 8, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp) + ", level " + std::to_string(c.characterLevel));
        Record().SetPlayerExp(c.exp);
        // Built by hand and not in the catalogue: the answer rests on the level of the character
        // passed in and the player's points.
        const tarvel::Characters::CharacterData character(u"X", {}, "x.png", c.characterLevel);
        EXPECT_EQ(CharacterUtils::IsCharacterLocked(character), c.locked);
    }
}

TEST_F(CharacterCatalogueTest, ClosestLockedCharacterByLevelMarksAndCatalogueOrder) {
    // Of the unmarked characters whose level is at least the player's, the lowest level wins, and
    // among equals the earlier entry. At 10 points the level is 2: Scout is below it, so Cat is
    // chosen until marked, then Frog. At 20 points, level 4, Scout, Cat and Frog are all below and
    // Knight is left.
    const struct {
        std::string name;
        std::vector<Entry> catalogue;
        int exp;
        std::vector<std::u16string> shown;
        std::string closest;
    } cases[] = {
        {"a new record heads for the next level", kSteps, 5, {u"Scout"}, "Cat"},
        {"an unmarked character of the player's level is still the closest", kSteps, 5, {}, "Scout"},
        {"the level just reached, not yet announced", kSteps, 10, {u"Scout"}, "Cat"},
        {"announced, so the next one", kSteps, 10, {u"Scout", u"Cat"}, "Frog"},
        {"marks of higher characters are skipped", kSteps, 5, {u"Scout", u"Cat", u"Frog"}, "Knight"},
        {"a mark differing in case is another name", kSteps, 5, {u"Scout", u"cat"}, "Cat"},
        {"levels left behind unannounced are passed over", kSteps, 20, {}, "Knight"},
        {"all marked", kSteps, 5, {u"Scout", u"Cat", u"Frog", u"Knight"}, "none"},
        {"all below the player", kSteps, 45, {}, "none"},
        {"marked or below", kSteps, 15, {u"Frog", u"Knight"}, "none"},
        {"equal levels keep catalogue order", {{"Scout", 1}, {"Zed", 3}, {"Ann", 3}}, 5, {u"Scout"}, "Zed"},
        {"sorted by level, stable among equals",
         {{"Hi", 4}, {"Yan", 3}, {"Ann", 3}, {"Scout", 1}},
         5,
         {u"Scout"},
         "Yan"},
        {"an empty catalogue", {}, 5, {}, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalogue is kept once read, so without a restart the later cases would be asked
        // about the first one's characters.
        Restart();
        UseCatalogue(c.catalogue);
        Record().SetPlayerExp(c.exp);
        for (const auto& name : c.shown) Record().SetCharacterUnlockShown(name);
        EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), c.closest);
    }
}

TEST_F(CharacterCatalogueTest, QueriesSeeTheRecordsChangesAtOnce) {
    UseCatalogue(kSteps);
    Record().SetCharacterUnlockShown(u"Scout");
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Cat");
    Record().SetPlayerExp(10);  // the win that reaches level 2
    const CharacterDataPtr reached = CharacterUtils::GetClosestLockedCharacter();
    ASSERT_EQ(NameOf(reached), "Cat");
    // The closest character can be open already: a level equal to the player's (2 and 2) is not
    // locked, and Cat stays the closest until its mark is set.
    EXPECT_FALSE(CharacterUtils::IsCharacterLocked(*reached)) << "unlocked, though not yet announced";
    Record().SetCharacterUnlockShown(u"Cat");  // the unlock popup closed
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Frog");
}

TEST_F(CharacterCatalogueTest, TheSelectedCharacterIsNeverTheClosest) {
    UseCatalogue(kSteps);
    // A stored selection without its mark, as a record of an older game may hold.
    Record().StoreCharacterSelected(u"Scout");
    // Must come before the selection is read below, since that read sets Scout's mark and would
    // turn the answer into Cat.
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Scout");
    EXPECT_EQ(Record().CurrentCharacterSelected(), std::optional<std::u16string>(u"Scout"));
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Cat") << "reading the selection marks it";

    Record().SetPlayerExp(15);
    Record().SetCurrentCharacterSelected(u"Frog");  // claimed at level 3, Cat never announced
    // At level 3 Cat is below the player and passed over, Frog was marked by being selected, so
    // Knight at 8 remains.
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Knight");
}

TEST_F(CharacterCatalogueTest, TheRecordOfTheSaveFileIsTheOneAsked) {
    UseCatalogue(kSteps);
    Record().SetPlayerExp(10);
    Record().SetCurrentCharacterSelected(u"Scout");
    Record().SetCharacterUnlockShown(u"Cat");
    ASSERT_TRUE(SaveManager::Instance().Save());

    Restart();
    UseCatalogue(kSteps);
    EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Created new playerSave"));
    // Needs the saved points and marks: at level 2 without Cat's mark the answer would be Cat, and
    // for a new record it would be Scout.
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Frog");
    const auto progress =
        CharacterUtils::GetCharacterProgress(*CharacterUtils::GetCharacterDataByName(u"Frog"));
    // Cat's 10 points on the way from 5 to Frog's 15: (10 - 5) / (15 - 5).
    EXPECT_EQ(progress.current, 0.5f);
}

TEST_F(CharacterCatalogueTest, ProgressRunsFromANewRecordToTheFirstPointOfTheLevelUnclamped) {
    UseCatalogue(kSteps);
    // `current` is (points - 5) / (level * 5 - 5), and `prev` is the same with one point less. For
    // 12 points and level 3 that is 7 / 10 and 6 / 10; at 20 points it goes on to 1.5, and at 4
    // points it falls below zero.
    const struct {
        int exp;
        int level;
        float prev;
        float current;
    } cases[] = {
        {5, 3, -0.1f, 0.0f},
        {12, 3, 0.6f, 0.7f},
        {15, 3, 0.9f, 1.0f},
        {20, 3, 1.4f, 1.5f},
        {6, 2, 0.0f, 0.2f},
        {4, 2, -0.4f, -0.2f},
        {9, 8, 3.0f / 35.0f, 4.0f / 35.0f},
        // 32-bit arithmetic wraps: INT_MIN - 5 is INT_MAX - 4.
        {INT_MIN, 3, float(INT_MAX - 5) / 10.0f, float(INT_MAX - 4) / 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("exp " + std::to_string(c.exp) + ", level " + std::to_string(c.level));
        Record().SetPlayerExp(c.exp);
        const tarvel::Characters::CharacterData character(u"X", {}, "x.png", c.level);
        const auto progress = CharacterUtils::GetCharacterProgress(character);
        EXPECT_EQ(progress.prev, c.prev);
        EXPECT_EQ(progress.current, c.current);
    }
}

TEST_F(CharacterCatalogueTest, AnEmptyCatalogueHasNothingToFind) {
    // An empty catalogue still counts as handed over: queries answer with nothing instead of
    // stopping, as reading does when none was given.
    UseCatalogue({});
    EXPECT_TRUE(CharacterUtils::CharacterDataList().empty());
    EXPECT_EQ(CharacterUtils::GetCharacterDataByName(u"Scout"), nullptr);
    EXPECT_EQ(CharacterUtils::GetClosestLockedCharacter(), nullptr);
}

// ---- The catalogue as the built scene hands it over.

class SceneCatalogueTest : public testing_support::GameFixture {};

TEST_F(SceneCatalogueTest, TheBuiltSceneHandsOverTheShippedCatalogueWithNamedTemplates) {
    StartGame();
    // No UseCatalogue() here: the list comes from the scene that StartGame() built.
    const auto& list = CharacterUtils::CharacterDataList();
    ASSERT_EQ(Names(list), (std::vector<std::string>{"Scout", "Cat", "Frog", "Penguin", "Astronaut", "Ninja",
                                                     "Knight", "Wizard"}));
    // A new record: the character selector selected the starting character, which marks it as shown.
    EXPECT_EQ(NameOf(CharacterUtils::GetClosestLockedCharacter()), "Cat");
    for (const auto& data : list) {
        SCOPED_TRACE(NameOf(data));
        EXPECT_EQ(data->Prefab().name, engine::text::ToUtf8(data->Name()));
        // Runs each template's real maker, so a template that builds an object under another name
        // is caught.
        const engine::Object& made = engine::Scene::Active().Instantiate(data->Prefab());
        EXPECT_EQ(made.Name(), data->Prefab().name);
    }
}

}  // namespace
