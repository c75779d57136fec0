// The game session's answers and actions, as the front ends use them: what a touch came to and why,
// the key of a letter and the letters the player may press, and going back from each screen.

#include <gtest/gtest.h>

#include "engine/platform/Text.h"
#include "game/scene/GameSession.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using tarvel::SceneSetup::GameSession;
using tarvel::SceneSetup::TouchOutcome;
using testing_support::GameFixture;
using testing_support::PackOptions;
using Result = TouchOutcome::Result;

class GameSessionTest : public GameFixture {
protected:
    /// The trace lines written since byte `from` of the trace.
    std::string TraceSince(std::size_t from) const { return TraceText().substr(from); }
};

TEST_F(GameSessionTest, TouchesSayWhetherTheyPressedAndWhyNot) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));

    std::size_t from = TraceText().size();
    const TouchOutcome play = Session().Play();
    EXPECT_EQ(play.result, Result::Pressed);
    EXPECT_TRUE(play);
    EXPECT_EQ(play.reason, "");
    EXPECT_EQ(TraceSince(from).find("\"touch\""), std::string::npos) << "a press is not traced as a touch";

    // Play stays unpressable until the player is back in the menu.
    from = TraceText().size();
    const TouchOutcome again = Session().Play();
    EXPECT_EQ(again.result, Result::Refused);
    EXPECT_FALSE(again);
    EXPECT_EQ(again.reason, "'PlayButton' is not pressable");
    EXPECT_EQ(
        TraceSince(from),
        R"({"t":0.0,"kind":"touch","name":"PlayButton","pressed":false,"reason":"'PlayButton' is not pressable"})"
        "\n");

    // The battle has begun and its keys lie under the blocker for 5 s.
    Script("wait 3");
    from = TraceText().size();
    const TouchOutcome blocked = Session().Press(u'l');
    EXPECT_EQ(blocked.result, Result::Refused);
    EXPECT_EQ(blocked.reason, "'KeyboardBlocker' lies over it");
    EXPECT_EQ(
        TraceSince(from),
        R"({"t":3.0,"kind":"touch","name":"Key_l","pressed":false,"reason":"'KeyboardBlocker' lies over it"})"
        "\n");
    EXPECT_TRUE(Lines("judge").empty());

    // No object to aim at: nothing is touched and nothing is traced.
    from = TraceText().size();
    const TouchOutcome nothing = Session().Touch("NoSuchButton");
    EXPECT_EQ(nothing.result, Result::NoTarget);
    EXPECT_EQ(nothing.reason, "no active object named 'NoSuchButton'");
    EXPECT_EQ(TraceSince(from), "");
}

TEST_F(GameSessionTest, KeysExistForTheLettersOfTheBattlesAlphabetOnly) {
    StartGame(PackOptions(DataDir(), "Russian", {"ёж"}));
    // Before the first battle there are no keys at all.
    EXPECT_EQ(Session().KeyFor(u'ж'), nullptr);
    const TouchOutcome early = Session().Press(u'ж');
    EXPECT_EQ(early.result, Result::NoTarget);
    EXPECT_EQ(early.reason, "no active object named 'Key_ж'");
    EXPECT_EQ(Session().BattleWord(), u"");

    Script("click PlayButton\nwait 2");
    EXPECT_EQ(Session().BattleWord(), u"ёж");
    const struct {
        char16_t letter;
        bool hasKey;
    } cases[] = {{u'ж', true}, {u'ё', true}, {u'е', true}, {u'a', false}, {u'Ж', false}, {u'1', false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::text::ToUtf8(std::u16string(1, c.letter)));
        engine::Object* key = Session().KeyFor(c.letter);
        ASSERT_EQ(key != nullptr, c.hasKey);
        if (key) {
            const auto* button = key->GetComponent<tarvel::UI::UIKeyboard::UIKeyButton>();
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->_key(), c.letter);
        } else {
            EXPECT_EQ(Session().Press(c.letter).result, Result::NoTarget);
        }
    }
}

TEST_F(GameSessionTest, PressableLettersAreTheUnusedKeysAtThePlayersMomentOnly) {
    StartGame(PackOptions(DataDir(), "English", {"level"}));
    EXPECT_EQ(Session().PressableLetters(), u"");
    Script("click PlayButton\nwait 6.4");
    EXPECT_FALSE(Session().PlayerMayPress());
    EXPECT_EQ(Session().PressableLetters(), u"") << "the keys are still blocked";
    Script("wait 0.1");
    ASSERT_TRUE(Session().PlayerMayPress());
    EXPECT_EQ(Session().PressableLetters(), u"abcdefghijklmnopqrstuvwxyz");

    // A hit keeps the turn; the keys come back 1.25 s later, without the pressed one.
    ASSERT_TRUE(Session().Press(u'l'));
    EXPECT_EQ(Session().PressableLetters(), u"");
    Script("wait 1.25");
    EXPECT_EQ(Session().PressableLetters(), u"abcdefghijkmnopqrstuvwxyz");
}

TEST_F(GameSessionTest, BackLeavesTheBattleAndTheSelectorAndDoesNothingOnTheMenu) {
    StartGame(PackOptions(DataDir(), "English", {"level", "tiger"}));
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    Script("wait 1");  // the menu's own character drops onto its base first
    const auto before = TraceSize();
    EXPECT_FALSE(Session().Back());
    Script("wait 0.5");
    EXPECT_EQ(TraceSize(), before) << "back on the menu set something off";
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);

    // The selector: back to the menu by the canvas, as its own Close would. The screens slide for
    // under half a second, and each slide is waited out before asking what shows.
    Script("click CharactersButton\nwait 0.5");
    ASSERT_EQ(Session().Showing(), GameSession::Screen::Selector);
    EXPECT_TRUE(Session().Back());
    EXPECT_EQ(Lines("trigger", "hideCharacterSelector").size(), 1u);
    Script("wait 0.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);

    // During the 1.5 s after Play the menu still shows, and back does nothing.
    ASSERT_TRUE(Session().Play());
    EXPECT_FALSE(Session().Back());
    Script("wait 2");
    ASSERT_EQ(Session().Showing(), GameSession::Screen::Battle);
    EXPECT_TRUE(Lines("event", "OnGoToMenuInLevel").empty());

    // The battle: back is its menu button.
    EXPECT_TRUE(Session().Back());
    EXPECT_EQ(Lines("event", "OnGoToMenuInLevel").size(), 1u);
    EXPECT_EQ(Lines("trigger", "toMenu").size(), 1u);
    Script("wait 0.5");
    EXPECT_EQ(Session().Showing(), GameSession::Screen::Menu);
    EXPECT_TRUE(Session().Play()) << "Play is pressable again";
}

}  // namespace
