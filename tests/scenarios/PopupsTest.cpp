// The result popup and the unlock popup through the real scene: when the result opens, how its bar
// fills toward the next character and hands over to the unlock popup, what Claim and Skip leave in
// the arena and the save file, and the buttons' one action per click however often they were shown.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>

#include "engine/platform/Text.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/CharacterUtils.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/GameSession.h"
#include "game/scene/PopupScreens.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;
using tarvel::Managers::TurnsManager;
using tarvel::SceneSetup::GameSession;
using tarvel::UI::UIResultPopup::UIResultPopupCharacterProgressBar;
using tarvel::UI::UIResultPopup::UIResultPopupView;
using tarvel::UI::UIUnlockPopup::UIUnlockPopupView;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;
using Screen = GameSession::Screen;
using Marks = PlayerSave::UnlockShownEntries;

constexpr double FRAME = 1.0 / 60;
/// Scout is the starting character; Cat, Frog and Penguin unlock at levels 2, 3 and 4.
const Marks SCOUT_AND_CAT = {{u"Scout", true}, {u"Cat", true}};

class PopupsTest : public GameFixture {
protected:
    /// Starts the game on a save of `exp` points with Scout selected and `marks`, and the words
    /// "cat", "dog" and "sun" to play, and waits until the player may press.
    void StartAt(int exp, const Marks& marks) {
        const PlayerSave record = testing_support::Record(exp, u"", {}, u"Scout", marks);
        std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
        StartGame(PackOptions(DataDir(), "English", {"cat", "dog", "sun"}));
        Script("click PlayButton\nwait 6.5");
    }
    /// Opens the three letters of "cat": a win.
    void WinCat() { Script("press c\nwait 1.25\npress a\nwait 1.25\npress t"); }
    /// Down to one heart, then a letter of no word: a loss.
    void Lose() {
        for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
        ASSERT_TRUE(Session().Press(u'z'));
        ASSERT_TRUE(TurnsManager::Instance().GameCompleted);
    }
    /// Runs frames until `done` or `seconds` have passed; whether it came.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (double until = Now() + seconds; !done(); Game().Frame())
            if (Now() > until + 1e-9)
                return false;
        return true;
    }
    /// Waits out the 5 s after the battle's end until the result popup opens (and maybe already
    /// stepped aside for the unlock popup).
    void WaitForResult() {
        ASSERT_TRUE(RunUntil([] { return UIResultPopupView::IsOpen() || UIUnlockPopupView::IsOpen(); }, 5.1));
    }

    UIResultPopupView& Result() {
        return *Session().Scene().Find("ResultPopup")->GetComponent<UIResultPopupView>();
    }
    UIUnlockPopupView& Unlock() {
        return *Session().Scene().Find("UnlockPopup")->GetComponent<UIUnlockPopupView>();
    }
    UIResultPopupCharacterProgressBar& Bar() { return *Result().characterProgress->characterProgressBar; }
    float Fill() { return Bar().fill->FillAmount(); }
    std::u16string Percentage() { return Bar().percentageText->GetText(); }
    std::u16string Title() { return Result().titleText->GetText(); }
    /// The number of a percentage text.
    static int Number(const std::u16string& percentage) {
        return std::stoi(engine::text::ToUtf8(percentage.substr(0, percentage.size() - 1)));
    }
    bool SectionShown() { return Result().characterProgress->Owner().ActiveInHierarchy(); }

    /// The "Show" and "Hide" triggers on a popup's animator, as "Show@12.5".
    std::vector<std::string> Triggers(const std::string& popup, double from = 0) const {
        std::vector<std::string> found;
        for (const auto& line : Lines("trigger"))
            if (line["on"] == popup && line["t"].get<double>() >= from - 1e-9)
                found.push_back(line["name"].get<std::string>());
        return found;
    }
    PlayerSave SavedRecord() const {
        const auto read = PlayerSaveFile::Read((DataDir() / "PlayerSave.save").string());
        EXPECT_EQ(read.outcome, PlayerSaveFile::Outcome::Read) << read.error;
        return read.save;
    }
};

TEST_F(PopupsTest, AWinFillsTheBarToTheNextCharacterWhoseClaimPutsItIntoTheArenaAndTheSave) {
    // 14 points and Cat announced: the next is Frog (level 3, 15 points), which this win reaches.
    StartAt(14, SCOUT_AND_CAT);
    WinCat();
    const double won = Now();
    ASSERT_EQ(Lines("event", "OnPlayerWin").size(), 1u);
    Script("wait 4.9");
    EXPECT_FALSE(UIResultPopupView::IsOpen()) << "not before 5 s";
    WaitForResult();
    const double opened = Now();
    EXPECT_NEAR(opened - won, 5.0, FRAME / 2);
    EXPECT_EQ(Session().Showing(), Screen::ResultPopup);
    EXPECT_EQ(Title(), u"You win!");
    ASSERT_TRUE(SectionShown());
    const auto& frog = *tarvel::Characters::CharacterUtils::GetCharacterDataByName(u"Frog");
    EXPECT_EQ(Result().characterProgress->characterIcon->Sprite(), frog.Icon());
    EXPECT_EQ(Result().characterProgress->newSkinText->GetText(), u"New Skin");
    // From one point earlier (14 of the 10 points from 5 to 15: 90 %) ...
    EXPECT_FLOAT_EQ(Fill(), 0.9f);
    EXPECT_EQ(Percentage(), u"90%");

    // ... up over timeToFill (1 s), never back, and only then the unlock popup.
    float last = Fill();
    std::vector<std::u16string> texts{Percentage()};
    const auto filling = [&] {
        EXPECT_GE(Fill(), last);
        last = Fill();
        if (Percentage() != texts.back())
            texts.push_back(Percentage());
        if (std::abs(Now() - (opened + 0.5)) < 1e-6) {
            EXPECT_NEAR(Fill(), 0.95f, 0.001f) << "half-way";
        }
        return UIUnlockPopupView::IsOpen();
    };
    ASSERT_TRUE(RunUntil(filling, 1.1));
    ASSERT_GT(texts.size(), 5u) << "the percentage counts up, not jumps";
    for (std::size_t i = 1; i < texts.size(); ++i) EXPECT_LT(Number(texts[i - 1]), Number(texts[i]));
    EXPECT_NEAR(Now() - opened, 1.0, FRAME * 1.5);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(Percentage(), u"100%");
    EXPECT_FALSE(UIResultPopupView::IsOpen()) << "the result popup steps aside";
    EXPECT_EQ(Session().Showing(), Screen::UnlockPopup);
    EXPECT_EQ(Unlock().whatsNewText->GetText(), u"New skin");
    EXPECT_EQ(Unlock().unlockText->GetText(), u"UNLOCKED");
    EXPECT_EQ(Unlock().characterNameText->GetText(), u"Frog");
    EXPECT_EQ(Unlock().characterIcon->Sprite(), frog.Icon());
    EXPECT_FALSE(Session().CanPress(tarvel::SceneSetup::NEXT_BATTLE_BUTTON)) << "beneath the unlock popup";

    // Claim: selected and saved before the popup closes, in the arena at once, the result back.
    Script("wait 0.5");
    const double claimed = Now();
    const auto savesBefore = Lines("save").size();
    ASSERT_TRUE(Session().Claim());
    ASSERT_EQ(Lines("save").size(), savesBefore + 1);
    const auto spawn = Lines("spawn").back();
    EXPECT_EQ(spawn["side"], "Player");
    EXPECT_EQ(spawn["template"], "Frog");
    EXPECT_EQ(spawn["t"].get<double>(), claimed);
    const PlayerSave saved = SavedRecord();
    EXPECT_EQ(saved.StoredCharacterSelected(), std::optional<std::u16string>(u"Frog"));
    EXPECT_TRUE(saved.IsCharacterUnlockShown(u"Frog"));
    EXPECT_EQ(saved.GetPlayerExp(), 15);
    EXPECT_EQ(Session().Showing(), Screen::ResultPopup);
    EXPECT_EQ(Triggers("UnlockPopup", claimed), (std::vector<std::string>{"Hide"}));
    EXPECT_EQ(Triggers("ResultPopup", claimed), (std::vector<std::string>{"Show"}));
    EXPECT_FLOAT_EQ(Fill(), 1.0f) << "back as it was";
    EXPECT_EQ(Percentage(), u"100%");

    // "Next battle" starts the next battle in the same frame.
    Script("wait 0.5");
    ASSERT_TRUE(Session().Next());
    EXPECT_EQ(Lines("word").back()["word"], "dog");
    EXPECT_EQ(Lines("word").back()["t"].get<double>(), Now());
    EXPECT_FALSE(TurnsManager::Instance().GameCompleted);
    EXPECT_FALSE(UIResultPopupView::IsOpen());
    Script("wait 0.5");
    EXPECT_EQ(Session().Showing(), Screen::Battle);
    EXPECT_FALSE(UIUnlockPopupView::IsOpen()) << "Frog was announced once";
}

struct Showing {
    const char* name;
    int exp;
    Marks marks;
    bool win;
    std::u16string title;
    bool section;            ///< whether the progress section shows
    std::u16string percent;  ///< the text as the popup opens
    float fill;
    bool unlockAtOnce;  ///< the unlock popup opens in the frame the result does
};

void PrintTo(const Showing& showing, std::ostream* out) {
    *out << showing.name;
}

class ResultShowingTest : public PopupsTest, public ::testing::WithParamInterface<Showing> {};

TEST_P(ResultShowingTest, WhatTheResultPopupShowsAsItOpens) {
    const Showing& c = GetParam();
    StartAt(c.exp, c.marks);
    if (c.win)
        WinCat();
    else
        Lose();
    WaitForResult();
    EXPECT_EQ(Title(), c.title);
    EXPECT_EQ(SectionShown(), c.section);
    if (c.section) {
        EXPECT_EQ(Percentage(), c.percent);
        EXPECT_FLOAT_EQ(Fill(), c.fill);
    }
    EXPECT_EQ(UIUnlockPopupView::IsOpen(), c.unlockAtOnce);
    // The buttons take touches from the first frame, unless the unlock popup lies over them.
    EXPECT_EQ(Session().CanPress(tarvel::SceneSetup::NEXT_BATTLE_BUTTON), !c.unlockAtOnce);
    EXPECT_EQ(Session().CanPress(tarvel::SceneSetup::RESULT_MENU_BUTTON), !c.unlockAtOnce);
    EXPECT_FALSE(Result().adsButton) << "no button that does nothing";
}

const Marks ALL_SHOWN = {{u"Scout", true},     {u"Cat", true},   {u"Frog", true},   {u"Penguin", true},
                         {u"Astronaut", true}, {u"Ninja", true}, {u"Knight", true}, {u"Wizard", true}};

INSTANTIATE_TEST_SUITE_P(
    Endings, ResultShowingTest,
    ::testing::Values(
        // A loss shows where the player stands at once: 7 of the 10 points from 5 to Frog's 15.
        Showing{"LossShowsCurrentAtOnce", 12, SCOUT_AND_CAT, false, u"You lose!", true, u"70%", 0.7f, false},
        // A win starts one point back: 6 of 10, before it counts up to 7.
        Showing{"WinStartsAtPrev", 11, SCOUT_AND_CAT, true, u"You win!", true, u"60%", 0.6f, false},
        // 5 of the 15 points toward Penguin: a third, truncated.
        Showing{"AThirdShows33",
                10,
                {{u"Scout", true}, {u"Cat", true}, {u"Frog", true}},
                false,
                u"You lose!",
                true,
                u"33%",
                1.0f / 3,
                false},
        // Frog reached and never announced: a loss brings its notice within the showing itself.
        Showing{"ReachedAndNeverAnnounced", 15, SCOUT_AND_CAT, false, u"You lose!", true, u"100%", 1.0f,
                true},
        Showing{"NoNoticeLeftHidesTheSection", 30, ALL_SHOWN, false, u"You lose!", false, u"", 1.0f, false}),
    [](const ::testing::TestParamInfo<Showing>& param) { return std::string(param.param.name); });

TEST_F(PopupsTest, SkipKeepsTheCharacterAndItsMarkReachesTheFileWithTheNextSave) {
    StartAt(15, SCOUT_AND_CAT);
    Lose();
    WaitForResult();
    ASSERT_TRUE(UIUnlockPopupView::IsOpen());
    const auto spawns = Lines("spawn").size();
    const double skipped = Now();
    ASSERT_TRUE(Session().Skip());
    EXPECT_EQ(Lines("spawn").size(), spawns) << "the arena keeps its character";
    EXPECT_TRUE(Lines("save").back()["t"].get<double>() < skipped) << "Skip saves nothing";
    EXPECT_EQ(Session().Showing(), Screen::ResultPopup);
    PlayerSave& record = SaveManager::Instance().PlayerSave;
    EXPECT_TRUE(record.IsCharacterUnlockShown(u"Frog")) << "marked in the record";
    EXPECT_FALSE(SavedRecord().IsCharacterUnlockShown(u"Frog")) << "but not yet in the file";
    EXPECT_EQ(SavedRecord().StoredCharacterSelected(), std::optional<std::u16string>(u"Scout"));

    // The next battle's end saves the record, mark and all; its popup announces nobody.
    ASSERT_TRUE(Session().Next());
    Script("wait 6.5");
    Lose();
    EXPECT_TRUE(SavedRecord().IsCharacterUnlockShown(u"Frog"));
    EXPECT_EQ(SavedRecord().StoredCharacterSelected(), std::optional<std::u16string>(u"Scout"));
    WaitForResult();
    EXPECT_FALSE(UIUnlockPopupView::IsOpen());
    EXPECT_EQ(Percentage(), u"66%") << "10 of the 15 points toward Penguin";
}

TEST_F(PopupsTest, EachClickRunsItsActionOnceHoweverOftenThePopupsWereShown) {
    StartAt(12, SCOUT_AND_CAT);
    for (int battle = 0; battle < 3; ++battle) {
        Lose();
        WaitForResult();
        const auto words = Lines("word").size();
        const auto newWords = Lines("event", "OnNewWordCreated").size();
        ASSERT_TRUE(Session().Next());
        EXPECT_EQ(Lines("word").size(), words + 1) << "battle " << battle;
        EXPECT_EQ(Lines("event", "OnNewWordCreated").size(), newWords + 1);
        Script("wait 6.5");
    }

    // The unlock popup opened three times with a callback each: each hide runs only its own.
    std::vector<int> ran;
    for (int showing = 0; showing < 3; ++showing) {
        UIUnlockPopupView::Show(u"Penguin", "", [&ran, showing] { ran.push_back(showing); });
        if (showing < 2) {
            ASSERT_TRUE(Session().Skip());
        }
    }
    EXPECT_EQ(ran, (std::vector<int>{0, 1}));
    const auto saves = Lines("save").size();
    const auto spawns = Lines("spawn").size();
    ASSERT_TRUE(Session().Claim());
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Lines("save").size(), saves + 1);
    EXPECT_EQ(Lines("spawn").size(), spawns + 1);
    EXPECT_EQ(Lines("spawn").back()["template"], "Penguin");
}

TEST_F(PopupsTest, AHidingPopupTakesNoTouchAndTheNoticeOfAFillLeftEarlyWaitsForTheNextResult) {
    StartAt(14, SCOUT_AND_CAT);
    Bar().timeToFill = 0.1f;  // the bar is full before the popup is off the screen
    WinCat();
    WaitForResult();
    ASSERT_TRUE(Session().Next()) << "pressed while the bar still fills";
    EXPECT_FALSE(Session().CanPress(tarvel::SceneSetup::NEXT_BATTLE_BUTTON)) << "while it slides away";
    const auto again = Session().Next();
    EXPECT_EQ(again.result, tarvel::SceneSetup::TouchOutcome::Result::Refused);
    EXPECT_EQ(Lines("word").size(), 2u) << "one new battle, not two";
    Script("wait 2");
    EXPECT_FALSE(UIUnlockPopupView::IsOpen()) << "no notice over the new battle";
    EXPECT_FALSE(UIResultPopupView::IsOpen());
    EXPECT_EQ(Session().Showing(), Screen::Battle);

    // The next result announces Frog: nothing marked it.
    Script("wait 4.5");
    Lose();
    WaitForResult();
    EXPECT_TRUE(UIUnlockPopupView::IsOpen());
    EXPECT_EQ(Unlock().CharacterName(), std::optional<std::u16string>(u"Frog"));
}

TEST_F(PopupsTest, ABattleLeftForTheMenuBeforeItsResultOpensShowsNone) {
    StartAt(12, SCOUT_AND_CAT);
    WinCat();
    Script("wait 2");
    ASSERT_TRUE(Session().Touch("BackToMenuButton"));
    Script("wait 5");
    EXPECT_TRUE(Triggers("ResultPopup").empty());
    EXPECT_EQ(Session().Showing(), Screen::Menu);
}

TEST_F(PopupsTest, BackOnAPopupIsItsWayOut) {
    StartAt(15, SCOUT_AND_CAT);
    Lose();
    WaitForResult();
    ASSERT_EQ(Session().Showing(), Screen::UnlockPopup);
    EXPECT_TRUE(Session().Back()) << "Skip";
    EXPECT_EQ(Session().Showing(), Screen::ResultPopup);
    EXPECT_EQ(SaveManager::Instance().PlayerSave.StoredCharacterSelected(),
              std::optional<std::u16string>(u"Scout"));
    EXPECT_TRUE(Session().Back()) << "the menu button";
    EXPECT_EQ(Lines("event", "OnGoToMenuAfterLevel").size(), 1u);
    Script("wait 0.5");
    EXPECT_EQ(Session().Showing(), Screen::Menu);
}

TEST_F(PopupsTest, EachPopupOpensWithItsMainButtonFocusedAndEnterOrEscapeAnswersIt) {
    StartAt(14, SCOUT_AND_CAT);
    WinCat();
    WaitForResult();
    ASSERT_EQ(Session().Showing(), Screen::ResultPopup);
    ASSERT_NE(Session().Focused(), nullptr);
    EXPECT_EQ(Session().Focused()->Name(), tarvel::SceneSetup::NEXT_BATTLE_BUTTON);
    Script("wait 1.5");
    ASSERT_EQ(Session().Showing(), Screen::UnlockPopup);
    EXPECT_EQ(Session().Focused()->Name(), tarvel::SceneSetup::CLAIM_BUTTON);
    // Escape is the unlock popup's Skip; the result popup comes back with "Next battle" focused.
    Script("wait 1\nkey Escape\nwait 1");
    ASSERT_EQ(Session().Showing(), Screen::ResultPopup);
    EXPECT_EQ(Session().Focused()->Name(), tarvel::SceneSetup::NEXT_BATTLE_BUTTON);
    EXPECT_EQ(SaveManager::Instance().PlayerSave.StoredCharacterSelected(),
              std::optional<std::u16string>(u"Scout"))
        << "skipped, not claimed";
    Script("key Return\nwait 0.5");
    EXPECT_EQ(Lines("word").size(), 2u) << "Enter pressed \"Next battle\"";
    EXPECT_EQ(Session().Showing(), Screen::Battle);
}

TEST_F(PopupsTest, ScriptsWaitForAPopupButtonAndFailWhenItNeverComes) {
    StartAt(14, SCOUT_AND_CAT);
    WinCat();
    // `claim` waits through the 5 s to the result and its second of filling, and presses at once.
    const double won = Now();
    Script("wait 4\nclaim");
    EXPECT_NEAR(Now() - won, 6.0, FRAME * 1.5);
    EXPECT_EQ(Lines("spawn").back()["template"], "Frog");
    Script("next");
    EXPECT_EQ(Lines("word").back()["t"].get<double>(), Now());

    // Nothing to claim in a running battle: the script stops after 5 s of game time, saying why.
    const double from = Now();
    try {
        Script("claim");
        ADD_FAILURE() << "claim went through";
    } catch (const app::ScriptError& error) {
        EXPECT_NE(std::string(error.what()).find("claim: 'ClaimButton' could not be pressed within 5 s"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_NEAR(Now() - from, 5.0, FRAME * 1.5);
}

/// The window's height and whether the middle past the last character shows.
struct PastTheLast {
    const char* name;
    int exp;
    bool extras;  ///< "resultExtras"
    bool win;
    float height;  ///< of the window: compact, with the extras, or full
    std::u16string level;
    bool levelUp;  ///< the badge pops, with a sound
};

void PrintTo(const PastTheLast& c, std::ostream* out) {
    *out << c.name;
}

class PastTheLastTest : public PopupsTest, public ::testing::WithParamInterface<PastTheLast> {};

TEST_P(PastTheLastTest, ThePopupShrinksOrShowsTheLevelAndTheStreak) {
    const PastTheLast& c = GetParam();
    StartAt(c.exp, ALL_SHOWN);
    Session().SetResultExtras(c.extras);
    if (c.win)
        WinCat();
    else
        Lose();
    WaitForResult();
    const double opened = Now();
    EXPECT_FALSE(SectionShown());
    EXPECT_FLOAT_EQ(Result().window->WorldRect().Size().y, c.height);
    ASSERT_EQ(Result().extras->ActiveInHierarchy(), c.extras);
    if (c.extras) {
        EXPECT_EQ(Result().levelText->GetText(), c.level);
        EXPECT_EQ(Result().streakText->GetText(), c.win ? u"Win streak: 1" : u"Win streak: 0");
    }
    int levelUps = 0;
    for (const auto& line : Lines("sound", "LevelUp")) levelUps += line["t"].get<double>() >= opened - 1e-9;
    EXPECT_EQ(levelUps, c.levelUp ? 1 : 0);
    EXPECT_EQ(Triggers("LevelBadge", opened).size(), c.levelUp ? 1u : 0u);
    // Title and buttons keep their room, the buttons on the card.
    const auto inside = [&](const char* name) {
        const auto rect =
            Session().Scene().Find(name)->GetComponent<engine::ui::RectTransform>()->WorldRect();
        const auto card = Result().window->WorldRect();
        return rect.min.y >= card.min.y - 1e-3f && rect.max.y <= card.max.y + 1e-3f;
    };
    EXPECT_TRUE(inside(tarvel::SceneSetup::NEXT_BATTLE_BUTTON));
    EXPECT_TRUE(inside(tarvel::SceneSetup::RESULT_MENU_BUTTON));
}

INSTANTIATE_TEST_SUITE_P(
    Extras, PastTheLastTest,
    ::testing::Values(
        // Without the extras the card holds its title and buttons only.
        PastTheLast{"ShrinksWithoutTheExtras", 30, false, false, 600, u"", false},
        PastTheLast{"ALevelReachedWithoutTheExtrasPopsNothing", 69, false, true, 600, u"", false},
        // 72 points: level 14, 2 of its 5 wins: 3 to go.
        PastTheLast{"TheLevelBarAndTheStreak", 72, true, false, 900, u"Level 14: 3 wins to level 15", false},
        PastTheLast{"OneWinToGo", 74, true, false, 900, u"Level 14: 1 win to level 15", false},
        // The win takes 69 to 70: level 14 begins, and no character comes with it.
        PastTheLast{"ALevelReachedPopsTheBadge", 69, true, true, 900, u"Level 14: 5 wins to level 15", true}),
    [](const ::testing::TestParamInfo<PastTheLast>& param) { return std::string(param.param.name); });

}  // namespace
