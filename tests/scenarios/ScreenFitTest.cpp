// Where the painted screens put things, as a player sees them in the default window: everything a
// screen shows lies on the canvas, inside the panel it sits on, and clear of its neighbours; a
// button never covers a tile or a label; a label's backing holds it whole.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/scene/GameSession.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using engine::ui::Rect;
using tarvel::Managers::PlayerSaveFile;
using testing_support::GameFixture;

// Formats a rect for failure messages as "[min.x, min.y]-[max.x, max.y]".
std::string Show(const Rect& rect) {
    return "[" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) + "]-[" +
           std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) + "]";
}

// Touching edges count as inside, and SLACK also forgives float rounding: an inner edge 0.005 past
// the outer one passes, one 0.02 past it fails.
bool Inside(const Rect& inner, const Rect& outer) {
    constexpr float SLACK = 0.01f;
    return inner.min.x >= outer.min.x - SLACK && inner.min.y >= outer.min.y - SLACK &&
           inner.max.x <= outer.max.x + SLACK && inner.max.y <= outer.max.y + SLACK;
}

// Strict comparisons let neighbours share an edge: spans 0 to 100 and 100 to 200 do not overlap,
// because 100 < 100 is false. There is no slack here, so even a sliver in common counts. The order
// of the arguments makes no difference.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

// Starts each test on the same save and measures objects by name. Locate finds an object, RectOf
// and ChildRects turn it into canvas rects, and ExpectApartInside compares them. Since every rect
// goes through its object's canvas transform, pieces of different screens and panels can be
// compared directly.
class ScreenFitTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // 14 points, Cat announced: a won "cat" reaches Frog and both popups show.
        const PlayerSave record =
            testing_support::Record(14, u"", {}, u"Scout", {{u"Scout", true}, {u"Cat", true}});
        // The save has to be on disk before StartGame for the game to start from it. The unnamed
        // stream is destroyed at the end of this statement, which flushes and closes the file in
        // time.
        std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
        StartGame(testing_support::PackOptions(DataDir(), "English", {"cat", "dog"}));
    }

    /// The object named first by its name, then by the names of its children down a path
    /// ("MenuScreen/Sheet").
    engine::Object* Locate(const std::string& path) {
        // For "MenuScreen/Sheet" the slash is at 10, so the scene is searched for "MenuScreen",
        // then `from` is 11 and the rest, "Sheet", is looked up among its children. A name without
        // a slash gives npos and skips the loop. A missing step ends the walk with null.
        std::size_t end = path.find('/');
        // With `true` the search finds inactive objects too, so a rect alone does not prove that
        // its object shows.
        engine::Object* object = Session().Scene().Find(path.substr(0, end), true);
        while (object && end != std::string::npos) {
            const std::size_t from = end + 1;
            end = path.find('/', from);
            object = object->FindChild(path.substr(from, end == std::string::npos ? end : end - from));
        }
        return object;
    }
    /// The rect the object is drawn in, after the layout pass.
    Rect RectOf(const std::string& name) {
        // Positions may be stale until a layout pass has run, so it comes before the rect is read.
        engine::ui::LayoutPass(Session().Scene());
        const engine::Object* object = Locate(name);
        // An ASSERT cannot be used in a function that returns a value, so a missing object is
        // recorded as a failure here and an empty Rect is returned, letting the test run on to its
        // other checks.
        EXPECT_NE(object, nullptr) << name;
        if (!object)
            return {};
        const auto* transform = object->GetComponent<engine::ui::RectTransform>();
        return engine::ui::CanvasTransformOf(*object).Bounds(transform->WorldRect());
    }
    // Takes the direct children only, in their order, and skips those switched off themselves.
    // `name` must exist in the scene.
    std::vector<Rect> ChildRects(const std::string& name) {
        engine::ui::LayoutPass(Session().Scene());
        std::vector<Rect> rects;
        for (const engine::Object* child : Locate(name)->Children())
            if (child->ActiveSelf())
                rects.push_back(engine::ui::CanvasTransformOf(*child).Bounds(
                    child->GetComponent<engine::ui::RectTransform>()->WorldRect()));
        return rects;
    }

    /// Each named object lies inside `container` (the canvas when empty; nowhere in particular for
    /// "any", for sheets that run past the screen's edge) and clear of the others.
    void ExpectApartInside(const std::vector<std::string>& names, const std::string& container) {
        // For "any" the bounds lie so far out that the Inside check cannot fail, which leaves only
        // the check between neighbours.
        const Rect outer = container.empty()    ? Rect{{0.0f, 0.0f}, engine::ui::Canvas::DEFAULT_SIZE}
                           : container == "any" ? Rect{glm::vec2(-1e9f), glm::vec2(1e9f)}
                                                : RectOf(container);
        for (std::size_t i = 0; i < names.size(); ++i) {
            const Rect rect = RectOf(names[i]);
            EXPECT_TRUE(Inside(rect, outer))
                << names[i] << " " << Show(rect) << " outside " << container << " " << Show(outer);
            // Starting at i + 1 meets each pair once: four names give six comparisons. Names
            // passed in separate calls are never compared with each other.
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_FALSE(Overlap(rect, RectOf(names[j]))) << names[i] << " " << Show(rect) << " covers "
                                                              << names[j] << " " << Show(RectOf(names[j]));
        }
    }
};

TEST_F(ScreenFitTest, TheMenusButtonsLieOnItsSheetUnderTheTitleAndTheCard) {
    Script("wait 1");
    ExpectApartInside({"MenuScreen/Sheet/PlayButton", "MenuScreen/Sheet/CharactersButton",
                       "MenuScreen/Sheet/HowToPlayButton", "MenuScreen/Sheet/SettingsButton"},
                      "MenuScreen/Sheet");
    ExpectApartInside({"MenuScreen/Title", "PlayerCard"}, "");
    // The sheet joins the list only here, because it may run past the canvas that the title and
    // the card were just held to.
    ExpectApartInside({"MenuScreen/Title", "PlayerCard", "MenuScreen/Sheet"}, "any");
}

TEST_F(ScreenFitTest, TheSelectorsTilesLieOnItsSheetClearOfSelectAndEachOther) {
    Script("click CharactersButton\nwait 1");
    const Rect sheet = RectOf("SelectorScreen/Sheet");
    const Rect apply = RectOf("ApplyButton");
    const std::vector<Rect> tiles = ChildRects("SelectorScreen/Grid");
    // Stops the test on a wrong count; with no tiles the loops below would pass without checking
    // anything.
    ASSERT_EQ(tiles.size(), 8u);
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        EXPECT_TRUE(Inside(tiles[i], sheet)) << "tile " << i << " " << Show(tiles[i]);
        EXPECT_FALSE(Overlap(tiles[i], apply))
            << "tile " << i << " " << Show(tiles[i]) << " under Select " << Show(apply);
        for (std::size_t j = i + 1; j < tiles.size(); ++j) EXPECT_FALSE(Overlap(tiles[i], tiles[j]));
    }
    EXPECT_TRUE(Inside(apply, sheet));
    ExpectApartInside({"CloseSelectorButton", "SelectorScreen/Title"}, "");
    ExpectApartInside({"CloseSelectorButton", "SelectorScreen/Title", "SelectorScreen/Sheet"}, "any");
}

TEST_F(ScreenFitTest, TheBoardHoldsTheWordAndTheKeysAndTheHintCardHoldsTheHint) {
    Script("click PlayButton\nwait 7");
    const Rect board = RectOf("Board");
    const Rect canvas{{0.0f, 0.0f}, engine::ui::Canvas::DEFAULT_SIZE};
    // The board may itself reach past the screen, so lying on it is not enough: each piece is
    // checked against the canvas as well.
    for (const std::string name : {"WordProgress/Cells", "Keyboard/Keys"})
        for (const Rect& piece : ChildRects(name)) {
            EXPECT_TRUE(Inside(piece, board))
                << name << " " << Show(piece) << " off the board " << Show(board);
            EXPECT_TRUE(Inside(piece, canvas)) << name << " " << Show(piece) << " off the screen";
        }
    // The hint lies on its card and would count as overlapping it, so it is checked apart from the
    // list below.
    EXPECT_TRUE(Inside(RectOf("Hint"), RectOf("HintCard")));
    ExpectApartInside({"HintCard", "WordProgress", "Keyboard"}, "");
    ExpectApartInside({"BackToMenuButton", "TurnLabel", "HeartsPanel"}, "");
}

TEST_F(ScreenFitTest, TheSettingsRowsAndHowToPlaysPartsLieOnTheirCardsApart) {
    Script("click SettingsButton\nwait 0.5");
    const std::vector<std::string> rows = {
        "MasterVolumeSliderRow", "MusicVolumeSliderRow",  "EffectsVolumeSliderRow", "MuteToggleRow",
        "HapticsToggleRow",      "WordLanguageRow",       "InterfaceLanguageRow",   "ReducedMotionToggleRow",
        "FullscreenToggleRow",   "ResultExtrasToggleRow", "ShowCategoryToggleRow"};
    // A copy, because `rows` is needed alone further down. With the four added parts, 15 objects
    // are compared pair by pair.
    std::vector<std::string> parts = rows;
    // The title and the how-to-play button carry full paths because other screens have children
    // with the same names.
    for (const char* name : {"SettingsScreen/Content/Slide/Window/Title", "CloseSettingsButton",
                             "SettingsScreen/Content/Slide/Window/HowToPlayButton", "ResetProgressButton"})
        parts.push_back(name);
    ExpectApartInside(parts, "SettingsScreen/Content/Slide/Window");
    ExpectApartInside({"SettingsScreen/Content/Slide/Window"}, "");
    for (const std::string& row : rows) {
        // The label and its control share the row, side by side.
        std::vector<std::string> inRow;
        for (const engine::Object* child : Locate(row)->Children())
            inRow.push_back(row + "/" + child->Name());
        // Exactly two children, so that the check below really compares a label with its control.
        ASSERT_EQ(inRow.size(), 2u) << row;
        ExpectApartInside(inRow, row);
    }
    ExpectApartInside({"WordLanguageEnglish", "WordLanguageRussian"}, "WordLanguageRow/WordLanguage");
    ExpectApartInside({"InterfaceLanguageEnglish", "InterfaceLanguageRussian"},
                      "InterfaceLanguageRow/InterfaceLanguage");

    Script("click HowToPlayButton\nwait 0.5");
    ExpectApartInside({"HowToPlay/Content/Slide/Window/Cards", "HowToPlay/Content/Slide/Window/Dots",
                       "HowToPlaySkipButton", "HowToPlayNextButton"},
                      "HowToPlay/Content/Slide/Window");
    ExpectApartInside({"TurnsCard/Icon", "TurnsCard/Title", "TurnsCard/Body"}, "TurnsCard");
    Script("click HowToPlayNextButton\nclick HowToPlayNextButton\nwait 0.1");
    ExpectApartInside({"HowToPlay/Content/Slide/Window/Dots", "HowToPlayDoneButton"},
                      "HowToPlay/Content/Slide/Window");
}

TEST_F(ScreenFitTest, ThePopupsHoldTheirPartsApart) {
    // The result opens 5 s after the winning letter and its bar fills for 1 s. At 5.2 s the result
    // popup is therefore open and the unlock popup has not replaced it yet.
    Script("click PlayButton\nwait 7\npress c\nwait 1.25\npress a\nwait 1.25\npress t\nwait 5.2");
    ASSERT_TRUE(tarvel::UI::UIResultPopup::UIResultPopupView::IsOpen());
    ExpectApartInside(
        {"ResultPopup/Content/Slide/Window/Title", "Progress", "NextBattleButton", "ResultMenuButton"},
        "ResultPopup/Content/Slide/Window");
    ExpectApartInside({"Progress/CharacterIcon", "NewSkinText", "ProgressBar", "PercentageText"}, "Progress");
    // This makes 6.7 s after the win, past the full bar at about 6 s, so the unlock popup is now
    // open.
    Script("wait 1.5");
    ASSERT_TRUE(tarvel::UI::UIUnlockPopup::UIUnlockPopupView::IsOpen());
    ExpectApartInside({"WhatsNewText", "Glow", "CharacterName", "UnlockRibbon", "ClaimButton", "SkipButton"},
                      "UnlockPopup/Content/Slide/Window");
    // The icon lies on the glow and the text on the ribbon, so neither can be in the list of parts
    // that must stay apart; each has to lie within its backing instead. The icon needs its full
    // path because the result popup's progress section has a CharacterIcon too.
    EXPECT_TRUE(Inside(RectOf("UnlockPopup/Content/Slide/Window/CharacterIcon"), RectOf("Glow")));
    EXPECT_TRUE(Inside(RectOf("UnlockText"), RectOf("UnlockRibbon")));
}

}  // namespace
