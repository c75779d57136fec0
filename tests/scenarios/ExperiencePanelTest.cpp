// The experience and names panel through the real scene, the trace and the save file: the player's
// level, bar and name, the staged search for a made-up opponent after every new word, the name edited
// in place and saved with every keystroke, and where the two names stand on the menu and in battle.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/controllers/TurnController.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameSession.h"
#include "game/scriptable/LanguagePack.h"
#include "game/ui/UIutils/UIutils.h"
#include "game/utils/StringsOperations.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using engine::ui::Rect;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::SceneSetup::GameSession;
using tarvel::SceneSetup::TouchOutcome;
using testing_support::GameFixture;
using testing_support::PackOptions;
using testing_support::Record;

class ExperiencePanelTest : public GameFixture {
protected:
    /// Writes a record with `exp` points named `name`, then starts the game on a pack of many words.
    void StartWith(int exp, const std::u16string& name = u"Tester") {
        ASSERT_TRUE(PlayerSaveFile::Write(SaveManager::SavePath(), Record(exp, name, {}, u"Scout", {})).Ok());
        StartGame(PackOptions(DataDir(), "English", {"level", "tiger", "lemon", "house", "apple"}));
    }

    /// The next battle at once, mid-battle: the turn controller's restart, as "Next battle" calls it.
    static void RestartBattle() { tarvel::Controllers::TurnController::Instance()->RestartTurn(); }

    engine::Object& Object(const std::string& name) {
        engine::Object* object = Session().Scene().Find(name, true);
        EXPECT_NE(object, nullptr) << name;
        return *object;
    }
    std::string TextOf(const std::string& name) {
        return engine::text::ToUtf8(Object(name).GetComponent<tarvel::UI::UIutils::UITextPanel>()->Text());
    }
    engine::ui::InputField& Field(const std::string& name) {
        return *Object(name).GetComponent<engine::ui::InputField>();
    }
    std::string FieldText(const std::string& name) { return engine::text::ToUtf8(Field(name).GetText()); }
    bool Shown(const std::string& name) { return Object(name).ActiveInHierarchy(); }
    Rect RectOf(const std::string& name) {
        return Object(name).GetComponent<engine::ui::RectTransform>()->WorldRect();
    }
    std::size_t Saves() const { return Lines("save").size(); }
    /// How full the player's level bar is.
    float Fill() {
        return Object("LevelProgress").FindChild("Fill")->GetComponent<engine::ui::Image>()->FillAmount();
    }
    std::u16string SavedName() const {
        return PlayerSaveFile::Read(SaveManager::SavePath()).save.StoredPlayerName().value_or(u"<null>");
    }

    /// The opponent names as the panel shows them: the list's, first letter upper-cased.
    static std::set<std::string> MadeUpNames(const std::string& file = "EnemyNames.json") {
        std::set<std::string> names;
        const auto pack =
            tarvel::Scriptable::LoadLanguagePack(tarvel::SceneSetup::ContentRoot() + "/LanguagePacks/" + file,
                                                 tarvel::Scriptable::PackRules::Names);
        for (const std::u16string& word : pack.Words)
            names.insert(engine::text::ToUtf8(tarvel::Utils::StringsOperations::FirstCharToUpper(word)));
        return names;
    }
};

struct SideCase {
    int exp;
    std::string level, levelText, next;
    float fill;

    friend void PrintTo(const SideCase& c, std::ostream* out) { *out << c.exp << " points"; }
};

class PlayersSideTest : public ExperiencePanelTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(PlayersSideTest, ShowsLevelBarAndName) {
    const SideCase& c = GetParam();
    StartWith(c.exp);
    EXPECT_EQ(TextOf("PlayerLevelNumber"), c.level);
    EXPECT_EQ(TextOf("PlayerLevel"), c.levelText);
    EXPECT_EQ(TextOf("NextLevel"), c.next);
    EXPECT_FLOAT_EQ(Fill(), c.fill);
    EXPECT_EQ(FieldText("PlayerNameField"), "Tester");
    EXPECT_EQ(Saves(), 0u) << "showing the name saved it";
}

INSTANTIATE_TEST_SUITE_P(
    Records, PlayersSideTest,
    ::testing::Values(SideCase{5, "1", "Level 1", "2",
                               0.0f},  // a new record
                                       // Four points into level 2: the bar is never full.
                      SideCase{14, "2", "Level 2", "3", 0.84f}, SideCase{16, "3", "Level 3", "4", 0.21f}),
    [](const auto& param) { return "exp" + std::to_string(param.param.exp); });

TEST_F(ExperiencePanelTest, APlayerWithoutANameSeesADefaultOne) {
    StartWith(5, u"");
    const std::string shown = FieldText("PlayerNameField");
    EXPECT_TRUE(shown.size() == 11 && shown.rfind("Player#", 0) == 0) << shown;
    EXPECT_EQ(SavedName(), u"") << "the default name is not saved by showing it";
}

TEST_F(ExperiencePanelTest, EveryNewWordStagesASearchAndAMadeUpOpponentThreeSecondsLater) {
    StartWith(5);
    Script("wait 0.5");
    EXPECT_FALSE(Shown("EnemySide")) << "no opponent on the menu";
    const std::set<std::string> names = MadeUpNames();
    std::set<std::string> levels;
    Script("click PlayButton\nwait 1.5");
    for (int battle = 0; battle < 12; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        const double word = Lines("event", "OnNewWordCreated").back()["t"];
        EXPECT_EQ(FirstTime("trigger", "start", word), word);
        EXPECT_EQ(FieldText("EnemyNameField"), "Searching...");
        Script("wait 0.1");  // the panel's animator brings the opponent's side in at its next run
        EXPECT_TRUE(Shown("EnemySearchIcon"));
        Script("wait 2.8");
        EXPECT_EQ(FieldText("EnemyNameField"), "Searching...");
        Script("wait 0.1");
        EXPECT_EQ(names.count(FieldText("EnemyNameField")), 1u) << FieldText("EnemyNameField");
        EXPECT_FALSE(Shown("EnemySearchIcon"));
        EXPECT_TRUE(Shown("EnemyLevelNumber"));
        levels.insert(TextOf("EnemyLevelNumber"));
        RestartBattle();  // the next battle, at once: a new word
    }
    // Level 1 with -3 to +2 around it, never below 1.
    EXPECT_EQ(levels.count("1"), 1u);
    for (const std::string& level : levels)
        EXPECT_TRUE(level == "1" || level == "2" || level == "3") << level;
    EXPECT_EQ(Saves(), 0u) << "the opponent's field saved the search as the player's name";
}

struct NamesCase {
    std::string language;
    std::vector<std::string> words;
    std::string namesFile;
    std::u16string_view alphabet;

    friend void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.language; }
};

class OpponentNamesTest : public ExperiencePanelTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(OpponentNamesTest, TheMadeUpOpponentIsNamedInTheBattlesLanguage) {
    const NamesCase& c = GetParam();
    ASSERT_TRUE(PlayerSaveFile::Write(SaveManager::SavePath(), Record(5, u"Tester", {}, u"Scout", {})).Ok());
    StartGame(PackOptions(DataDir(), c.language, c.words));
    const std::set<std::string> names = MadeUpNames(c.namesFile);
    Script("click PlayButton\nwait 1.5");
    for (int battle = 0; battle < 6; ++battle) {
        SCOPED_TRACE("battle " + std::to_string(battle));
        Script("wait 3");
        const std::string shown = FieldText("EnemyNameField");
        EXPECT_EQ(names.count(shown), 1u) << shown;
        for (const char16_t letter : engine::text::ToLower(engine::text::ToUtf16(shown)))
            EXPECT_NE(c.alphabet.find(letter), std::u16string_view::npos) << shown;
        // The trace names the same opponent.
        EXPECT_EQ(Lines("opponent").back()["name"], shown);
        RestartBattle();
    }
    EXPECT_EQ(Lines("opponent").size(), 6u);
}

INSTANTIATE_TEST_SUITE_P(Languages, OpponentNamesTest,
                         ::testing::Values(NamesCase{"English",
                                                     {"level", "tiger"},
                                                     "EnemyNames.json",
                                                     tarvel::Scriptable::LanguagePack::ENGLISH_ALPHABET},
                                           NamesCase{"Russian",
                                                     {"кошка", "тигр"},
                                                     "EnemyNamesRussian.json",
                                                     tarvel::Scriptable::LanguagePack::RUSSIAN_ALPHABET}),
                         [](const auto& test) { return test.param.language; });

TEST_F(ExperiencePanelTest, TheOpponentsLevelFollowsThePlayers) {
    StartWith(40);  // level 8: opponents of 5 to 10
    std::set<int> levels;
    Script("click PlayButton\nwait 1.5");
    for (int battle = 0; battle < 12; ++battle) {
        Script("wait 3");
        levels.insert(std::stoi(TextOf("EnemyLevelNumber")));
        RestartBattle();
    }
    EXPECT_GE(*levels.begin(), 5);
    EXPECT_LE(*levels.rbegin(), 10);
    EXPECT_GT(levels.size(), 2u) << "the level is drawn, not fixed";
}

TEST_F(ExperiencePanelTest, LeavingDuringTheSearchStillEndsItWithAMadeUpOpponent) {
    StartWith(5);
    Script("click PlayButton\nwait 2.5");  // the word came at 1.5
    ASSERT_TRUE(Session().Back());
    EXPECT_EQ(FirstTime("trigger", "end"), 2.5);
    Script("wait 1.9");
    EXPECT_EQ(FieldText("EnemyNameField"), "Searching...");
    Script("wait 0.1");
    EXPECT_EQ(MadeUpNames().count(FieldText("EnemyNameField")), 1u);
}

TEST_F(ExperiencePanelTest, TheSidesSearchIndicatorShowsForItsOwnTime) {
    StartWith(5);
    EXPECT_FALSE(Shown("SearchDots"));
    Script("click PlayButton\nwait 1.6");  // the word at 1.5, the opponent's side in at the next frame
    EXPECT_TRUE(Shown("SearchDots"));
    Script("wait 1.45");
    EXPECT_TRUE(Shown("SearchDots"));
    Script("wait 0.05");
    EXPECT_FALSE(Shown("SearchDots"));
}

TEST_F(ExperiencePanelTest, TheEndOfABattleAndTheWayBackRefreshThePlayersSide) {
    StartGame(PackOptions(DataDir(), "English", {"ox", "ax"}));  // a new player: 5 points
    Script("click PlayButton\nwait 6.5\npress o\nwait 1.25\npress x");
    // The panel ends with the word, before the win adds its point: it still shows the old value.
    EXPECT_EQ(Lines("event", "OnWordComplete").size(), 1u);
    EXPECT_EQ(FirstTime("trigger", "end"), FirstTime("event", "OnWordComplete"));
    EXPECT_EQ(TextOf("NextLevel"), "2");
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    // The next word shows the point won.
    Script("next");
    EXPECT_FLOAT_EQ(Fill(), 0.21f);
}

TEST_F(ExperiencePanelTest, TypingANameSavesItOnEveryKeystroke) {
    StartWith(5, u"Al");
    // The edit button gives the field the focus; typing saves each character as it comes.
    Script("click ChangeNameButton");
    EXPECT_TRUE(Field("PlayerNameField").IsFocused());
    EXPECT_FALSE(Shown("ChangeNameButton"));
    EXPECT_TRUE(Shown("ApplyNameButton"));
    // The old name is selected whole: typing replaces it.
    Script("type Alex");
    EXPECT_EQ(Saves(), 4u);
    EXPECT_EQ(SavedName(), u"Alex");
    Script("press-enter");
    EXPECT_FALSE(Field("PlayerNameField").IsFocused());
    EXPECT_TRUE(Shown("ChangeNameButton"));
    EXPECT_FALSE(Shown("ApplyNameButton"));

    // A touch on the field itself edits too; a touch anywhere else ends the editing.
    // A second touch on the focused field puts the caret at the end.
    Script("click PlayerNameField\nclick PlayerNameField\ntype é");
    EXPECT_EQ(SavedName(), u"Alexé");
    Script("click CharactersButton");
    EXPECT_FALSE(Field("PlayerNameField").IsFocused());
    EXPECT_EQ(Saves(), 5u);
}

TEST_F(ExperiencePanelTest, ANameIsKeptToItsCharacterLimit) {
    StartWith(5, u"");
    Script("click PlayerNameField");
    Field("PlayerNameField").SetText(u"");
    Script("type Maximilianus Rex");
    EXPECT_EQ(SavedName(), u"Maximilianus");
}

TEST_F(ExperiencePanelTest, TheOpponentsFieldTakesNoTypingAndSavesNothing) {
    StartWith(5);
    Script("click PlayButton\nwait 4.5");
    EXPECT_EQ(Session().Touch("EnemyNameField").result, TouchOutcome::Result::Refused);
    Field("EnemyNameField").SetText(u"Mallory");
    EXPECT_EQ(Saves(), 0u);
    EXPECT_EQ(SavedName(), u"Tester");
}

TEST_F(ExperiencePanelTest, NamesSitOnTheMenuCardAndOverEachSidesHeartsInBattle) {
    StartWith(5);
    Script("wait 0.5");
    const auto inside = [](const Rect& inner, const Rect& outer) {
        return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
               inner.max.y <= outer.max.y;
    };
    EXPECT_TRUE(inside(RectOf("PlayerSide"), RectOf("PlayerCard")));
    // The card sits beside the menu's buttons, not over them.
    const Rect card = RectOf("PlayerCard");
    EXPECT_LT(card.max.y, RectOf("PlayButton").min.y);

    Script("click PlayButton\nwait 5");
    ASSERT_EQ(Session().Showing(), GameSession::Screen::Battle);
    for (const std::string side : {"Player", "Enemy"}) {
        SCOPED_TRACE(side);
        const Rect name = RectOf(side + "Side");
        const Rect hearts = RectOf(side + "Hearts");
        EXPECT_NEAR(name.Center().x, hearts.Center().x, 1.0f) << "the name stands over its own row";
        EXPECT_LE(name.max.y, hearts.min.y) << "the name covers the hearts";
        EXPECT_GT(name.max.y, hearts.min.y - 30) << "the name is far from its hearts";
    }
    // In battle the name is not for editing.
    const TouchOutcome touch = Session().Touch("PlayerNameField");
    EXPECT_EQ(touch.result, TouchOutcome::Result::Refused);
    EXPECT_FALSE(Shown("ChangeNameButton"));

    // Back on the menu the player's side is on its card again, and editable.
    ASSERT_TRUE(Session().Back());
    Script("wait 1");
    EXPECT_TRUE(inside(RectOf("PlayerSide"), RectOf("PlayerCard")));
    EXPECT_TRUE(Session().Touch("PlayerNameField"));
}

}  // namespace
