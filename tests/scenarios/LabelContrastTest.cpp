// Every label a player can see, on every screen and in every state a popup or a battle brings, reads
// against what lies right behind it, as WCAG AA asks: 4.5:1, or 3:1 for large text (24 px, or
// 18.66 px bold, in the window pixels of the default window). A label with only the 3D arena behind
// it must read over its lightest and its darkest colours alike: through a backing, or an outline
// that stands apart from the text and, where the text does not, from the arena. The focus ring
// around each widget the focus can reach in each of those states stands apart, 3:1, from both its
// neighbours: the widget inside it and what lies around it (over the arena, at either extreme,
// one of its two bands does, and the bands stand apart from each other).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Text.h"
#include "engine/platform/Window.h"
#include "engine/render/CanvasFit.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Contrast.h"
#include "engine/ui/Focus.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/GameSession.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using engine::ui::Color;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UIResultPopup::UIResultPopupView;
using tarvel::UI::UIUnlockPopup::UIUnlockPopupView;
using testing_support::GameFixture;

/// The arena's extremes as the battle camera shows them: the pale sky by the horizon and the
/// shade under the trees.
constexpr Color ARENA_LIGHT{0.84f, 0.93f, 0.99f, 1.0f};
constexpr Color ARENA_DARK{0.09f, 0.17f, 0.1f, 1.0f};
/// The thinnest outline that counts as one, in window pixels.
constexpr float OUTLINE_MIN_PIXELS = 1.5f;

/// Window pixels per canvas pixel in the default window, as the UI pass scales the canvas.
float DefaultScale() {
    return engine::render::CanvasFit::Of(engine::ui::Canvas::DEFAULT_SIZE,
                                         glm::vec2(engine::WindowOptions{}.size))
        .scale;
}

std::string PathOf(const engine::Object& object) {
    std::string path = object.Name();
    for (const engine::Object* up = object.Parent(); up; up = up->Parent()) path = up->Name() + "/" + path;
    return path;
}

/// Whether any of the rect lies on the canvas: screens slid away keep their labels active.
bool OnCanvas(const engine::ui::Text& text) {
    const auto* transform = text.GetComponent<engine::ui::RectTransform>();
    if (!transform)
        return false;
    const engine::ui::Rect rect = engine::ui::CanvasTransformOf(text.Owner()).Bounds(transform->WorldRect());
    const glm::vec2 canvas = engine::ui::Canvas::DEFAULT_SIZE;
    return rect.max.x > 0 && rect.max.y > 0 && rect.min.x < canvas.x && rect.min.y < canvas.y &&
           rect.Size().x > 0 && rect.Size().y > 0;
}

class LabelContrastTest : public GameFixture {
protected:
    /// Checks every label shown now; `state` names the moment in the failures. `expected` are texts
    /// that must be among the labels checked, so that the moment is the one it is said to be.
    void CheckEveryLabel(const std::string& state, const std::vector<std::u16string>& expected) {
        ++_states;
        std::vector<std::u16string> checked;
        for (const engine::Object* root : Session().Scene().Roots()) Visit(*root, state, checked);
        for (const std::u16string& text : expected)
            EXPECT_NE(std::find(checked.begin(), checked.end(), text), checked.end())
                << state << ": no label \"" << engine::text::ToUtf8(text) << "\" shown";
        CheckFocusRing(state);
    }

    /// The ring around every widget the focus can go to now; the focus is left as it was.
    void CheckFocusRing(const std::string& state) {
        using engine::ui::Focus;
        engine::Object* ringObject = Session().Scene().Find("FocusRing", /*includeInactive=*/true);
        ASSERT_NE(ringObject, nullptr);
        auto& ring = *ringObject->GetComponent<engine::ui::FocusRing>();
        engine::ui::Selectable* focused = Focus::Current();
        const bool shown = Focus::RingShown();
        const std::vector<engine::ui::Selectable*> candidates = Focus::Candidates(Session().Scene());
        EXPECT_FALSE(candidates.empty()) << state << ": nothing to focus";
        for (engine::ui::Selectable* widget : candidates) {
            Focus::Set(widget);
            Focus::ShowRing(true);
            ring.Place();
            engine::ui::Rect bounds;
            ASSERT_TRUE(ring.Shown() && Focus::DrawnBounds(bounds))
                << state << ": " << PathOf(widget->Owner());
            const float width = engine::ui::FocusRing::WIDTH;
            const engine::ui::Rect outer{bounds.min - 2 * width, bounds.max + 2 * width};
            const Color inner = ring.InnerColor();
            const Color outside = ring.OuterColor();
            const double apart = engine::ui::ContrastRatio(inner, outside);
            for (const Color& arena : {ARENA_LIGHT, ARENA_DARK}) {
                // Each neighbour: the band beside it stands apart from it, or, where the arena
                // shows through, one of the two bands does and the two stand apart.
                const auto reads = [&](const engine::ui::AreaBackdrop& neighbour, const Color& band) {
                    const double near = engine::ui::ContrastRatio(band, neighbour.color);
                    const double far =
                        engine::ui::ContrastRatio(&band == &inner ? outside : inner, neighbour.color);
                    return near >= 3.0 || (neighbour.seesBackdrop && apart >= 3.0 && far >= 3.0);
                };
                const auto inside = engine::ui::BackdropUnder(*ringObject, bounds, arena);
                const auto around = engine::ui::BackdropUnder(*ringObject, outer, arena);
                if (!reads(inside, inner) || !reads(around, outside)) {
                    std::ostringstream line;
                    line.precision(3);
                    line << state << ": the focus ring around " << PathOf(widget->Owner()) << ": "
                         << engine::ui::ContrastRatio(inner, inside.color) << ":1 inside, "
                         << engine::ui::ContrastRatio(outside, around.color) << ":1 around, needs 3:1";
                    _failures.push_back(line.str());
                    break;
                }
            }
        }
        Focus::Set(focused);
        Focus::ShowRing(shown);
        ring.Place();
    }

    /// The failures as lines, one a label.
    std::string Failures() const {
        std::ostringstream out;
        for (const std::string& failure : _failures) out << "\n  " << failure;
        return out.str();
    }
    std::size_t FailureCount() const { return _failures.size(); }
    int States() const { return _states; }

private:
    void Visit(const engine::Object& object, const std::string& state, std::vector<std::u16string>& checked) {
        if (!object.ActiveSelf())
            return;
        if (const auto* text = object.GetComponent<engine::ui::Text>())
            if (Shown(*text)) {
                checked.push_back(text->GetText());
                Check(*text, state);
            }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Visit(object.Child(i), state, checked);
    }

    static bool Shown(const engine::ui::Text& text) {
        const std::u16string& value = text.GetText();
        const bool blank = std::all_of(value.begin(), value.end(), [](char16_t c) { return c == u' '; });
        return text.Enabled() && !blank &&
               text.GetColor().a * engine::ui::GroupAlphaOf(text.Owner()) > 0.01f && OnCanvas(text);
    }

    void Check(const engine::ui::Text& text, const std::string& state) {
        const float scale = DefaultScale();
        // Best fit may shrink the font down to its minimum: judge the smallest it may be drawn at.
        const float size =
            text.BestFitMinSize() > 0 ? std::min(text.BestFitMinSize(), text.FontSize()) : text.FontSize();
        const long pixels = std::lround(size * scale);
        const bool large = pixels >= 24 || (text.Bold() && pixels >= 18.66);
        const double needed = large ? 3.0 : 4.5;

        double worst = 21;
        bool seesArena = false;
        bool outlineAnswers = true;
        const engine::ui::TextOutline& outline = text.GetOutline();
        const bool outlined = outline.width * scale >= OUTLINE_MIN_PIXELS && outline.color.a > 0.99f;
        for (const Color& arena : {ARENA_LIGHT, ARENA_DARK}) {
            const engine::ui::TextBackdrop behind = engine::ui::BackdropOf(text, arena);
            const double ratio = engine::ui::ContrastRatio(behind.text, behind.color);
            worst = std::min(worst, ratio);
            if (!behind.seesBackdrop)
                continue;
            seesArena = true;
            // An outline answers for the arena where it stands apart from the text and, over this
            // arena colour, either it or the text stands apart from what is behind.
            const double apart = engine::ui::ContrastRatio(behind.text, outline.color);
            const double outlineOver = engine::ui::ContrastRatio(outline.color, behind.color);
            outlineAnswers =
                outlineAnswers && outlined && apart >= needed && std::max(ratio, outlineOver) >= needed;
        }
        if (worst >= needed || (seesArena && outlineAnswers))
            return;
        std::ostringstream line;
        line.precision(3);
        line << state << ": " << PathOf(text.Owner()) << " \"" << engine::text::ToUtf8(text.GetText())
             << "\" " << worst << ":1, needs " << needed << ":1" << (seesArena ? " (over the arena)" : "");
        _failures.push_back(line.str());
    }

    std::vector<std::string> _failures;
    int _states = 0;
};

TEST_F(LabelContrastTest, EveryLabelOfEveryScreenReadsAgainstWhatLiesBehindIt) {
    // 14 points, Cat announced: winning "cat" reaches Frog, so both popups come up.
    const PlayerSave record =
        testing_support::Record(14, u"", {}, u"Scout", {{u"Scout", true}, {u"Cat", true}});
    std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
    StartGame(testing_support::PackOptions(DataDir(), "English", {"cat", "dog"}));

    Script("wait 1");
    CheckEveryLabel("menu", {u"Word Duel", u"Play", u"Characters", u"Level 2"});
    Script("click CharactersButton\nwait 1");
    CheckEveryLabel("selector", {u"Characters", u"Select", u"Scout", u"Level 10"});
    Script("click Tile_Wizard\nwait 0.5");
    CheckEveryLabel("selector, a locked tile tapped", {u"Reach 10 level"});
    Script("click CloseSelectorButton\nwait 1\nclick PlayButton\nwait 2.5");
    CheckEveryLabel("battle, searching for the opponent",
                    {u"Searching...", u"A hint for 3 letters", u"Menu"});
    Script("wait 4");
    CheckEveryLabel("battle", {u"Your turn!", u"a", u"z"});

    // "cat" won letter by letter: the banner, the speech bubble and the winner.
    Script("press c\nwait 0.9");
    CheckEveryLabel("battle, \"Correct\" shown", {u"Correct", u"c"});
    Script("wait 0.4\npress a\nwait 1.3\npress t\nwait 0.9");
    CheckEveryLabel("battle won, \"You win!\"", {u"You win!", u"t"});
    Script("wait 4.2");
    ASSERT_TRUE(UIResultPopupView::IsOpen());
    CheckEveryLabel("result popup, won, filling", {u"You win!", u"New Skin", u"Next battle"});
    Script("wait 1.5");
    ASSERT_TRUE(UIUnlockPopupView::IsOpen());
    CheckEveryLabel("unlock popup", {u"New skin", u"Frog", u"UNLOCKED", u"Claim", u"Skip"});
    Script("claim\nwait 1");
    CheckEveryLabel("result popup, won, after the unlock", {u"100%"});

    // "dog" lost on hearts: the letters nobody found are revealed in red.
    Script("next\nwait 6.5");
    for (int i = 0; i < 6; ++i) TurnsManager::Instance().ReduceHealthPlayer();
    ASSERT_TRUE(Session().Press(u'z'));
    ASSERT_TRUE(TurnsManager::Instance().GameCompleted);
    Script("wait 0.9");
    int red = 0;
    for (const engine::Object* cell : Session().Scene().Find("WordProgress")->FindChild("Cells")->Children())
        if (const auto* letter = cell->FindChild("Letter"); letter->ActiveInHierarchy())
            red += letter->GetComponent<engine::ui::Text>()->GetColor() == Color(1.0f, 0.0f, 0.0f, 1.0f);
    ASSERT_EQ(red, 3) << "nobody found a letter of \"dog\": all three revealed in red";
    CheckEveryLabel("battle lost, \"Wrong\", \"You lose!\" and the word revealed",
                    {u"Wrong", u"You lose!", u"d", u"o", u"g"});
    Script("wait 5");
    ASSERT_TRUE(UIResultPopupView::IsOpen());
    CheckEveryLabel("result popup, lost", {u"You lose!"});

    Script("leave\nwait 1.5\nclick StatsButton\nwait 0.5");
    CheckEveryLabel("stats card", {u"Your stats", u"Battles", u"Win rate", u"Words found: 1", u"Close"});
    Script("click CloseStatsButton\nwait 0.5\nkey Escape\nwait 0.5");
    CheckEveryLabel("the question before quitting", {u"Quit Word Duel?", u"Quit", u"Stay"});
    Script("click CancelButton\nwait 0.5\nclick PlayButton\nwait 7\nclick PauseButton\nwait 0.5");
    CheckEveryLabel("pause card", {u"Paused", u"Resume", u"Settings", u"Leave battle"});
    Script("click LeaveBattleButton\nwait 0.5");
    CheckEveryLabel("the question before leaving", {u"Leave", u"Keep playing"});
    Script("click ConfirmButton\nwait 2");
    Session().SetDebugTools(true);
    Script("wait 0.2");
    CheckEveryLabel("menu with the debug panel", {u"Debug", u"Reset save"});

    // A folder where the save file goes: the next save fails and the notice tells why.
    std::filesystem::remove(DataDir() / "PlayerSave.save");
    std::filesystem::create_directories(DataDir() / "PlayerSave.save" / "inside");
    Script("click PlayerNameField\ntype A\nwait 0.1\npress-enter");
    CheckEveryLabel("menu, a save failed", {u"Progress not saved: a folder stands in the save file's place"});
    EXPECT_EQ(FailureCount(), 0u) << FailureCount() << " labels below WCAG AA in " << States()
                                  << " states:" << Failures();
}

TEST_F(LabelContrastTest, TheSettingsAndHowToPlayReadInBothLanguagesAndSoDoTheScreensAndCardsInRussian) {
    StartGame(testing_support::PackOptions(DataDir(), "English", {"cat", "dog"}));
    const auto text = [](const char* key) { return tarvel::Scriptable::Texts::Get(key); };
    for (const char* language : {"English", "Russian"}) {
        const std::string in = std::string(" (") + language + ")";
        Script(std::string("wait 0.5\nclick SettingsButton\nwait 0.5\nclick InterfaceLanguage") + language +
               "\nwait 0.1");
        CheckEveryLabel("settings" + in, {text("settings.title"), text("settings.interfaceLanguage"),
                                          text("settings.reset"), u"Русский"});
        Script("click ResetProgressButton\nwait 0.5");
        CheckEveryLabel("settings, reset asking" + in,
                        {text("settings.resetQuestion"), text("settings.resetCancel")});
        Script("click CancelButton\nwait 0.5\nclick HowToPlayButton\nwait 0.5");
        CheckEveryLabel("how to play, turns" + in, {text("howToPlay.turnsTitle"), text("howToPlay.next")});
        Script("click HowToPlayNextButton\nwait 0.1");
        CheckEveryLabel("how to play, hearts" + in, {text("howToPlay.heartsBody")});
        Script("click HowToPlayNextButton\nwait 0.1");
        CheckEveryLabel("how to play, hints" + in, {text("howToPlay.hintsTitle"), text("howToPlay.done")});
        Script("click HowToPlayDoneButton\nwait 0.5\nclick CloseSettingsButton\nwait 0.5");
        CheckEveryLabel("menu" + in, {text("menu.play"), text("menu.howToPlay"), text("menu.settings")});
    }
    // The battle and its popups in Russian, as the first test sees them in English.
    Script("click PlayButton\nwait 7\npress c\nwait 0.9");
    CheckEveryLabel("battle, a right letter (Russian)", {text("battle.correct"), text("battle.menu")});
    Script("wait 0.4\npress a\nwait 1.3\npress t\nwait 5.2");
    ASSERT_TRUE(UIResultPopupView::IsOpen());
    CheckEveryLabel("result popup (Russian)", {text("result.win"), text("result.nextBattle")});
    Script("leave\nwait 1\nclick StatsButton\nwait 0.5");
    CheckEveryLabel("stats card (Russian)",
                    {text("stats.title"), text("stats.battles"), text("stats.close")});
    Script("click CloseStatsButton\nwait 0.5\nkey Escape\nwait 0.5");
    CheckEveryLabel("the question before quitting (Russian)",
                    {text("confirm.quitQuestion"), text("confirm.quit"), text("confirm.stay")});
    Script("click CancelButton\nwait 0.5\nclick PlayButton\nwait 7\nclick PauseButton\nwait 0.5");
    CheckEveryLabel("pause card (Russian)", {text("pause.title"), text("pause.resume"), text("pause.leave")});
    Script("click LeaveBattleButton\nwait 0.5");
    CheckEveryLabel("the question before leaving (Russian)",
                    {text("confirm.leave"), text("confirm.keepPlaying")});
    Script("click ConfirmButton\nwait 2\nclick CharactersButton\nwait 1\nclick Tile_Wizard\nwait 0.5");
    CheckEveryLabel("selector, a locked tile tapped (Russian)", {text("selector.title")});
    EXPECT_EQ(FailureCount(), 0u) << FailureCount() << " labels below WCAG AA in " << States()
                                  << " states:" << Failures();
}

}  // namespace
