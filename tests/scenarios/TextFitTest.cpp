// Every label a player can see shows its whole text inside its place, in English and in Russian
// (whose words run longer): no text cut to an ellipsis, no glyph outside the label's rect, on every
// screen and popup, the settings and how to play among them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Text.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/scene/GameSession.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"
#include "game/ui/UIUnlockPopup/UIUnlockPopupView.h"
#include "scenarios/ScenarioSupport.h"
#include "support/SaveRecords.h"

namespace {

using engine::render::UiVertex;
using engine::ui::Rect;
using tarvel::Managers::PlayerSaveFile;

// Drives the headless game by script through its screens and popups, and at each stop compares the
// visible labels with the glyph quads the renderer makes for them. Gather collects the labels;
// Check paints one at a time in this marker colour, rebuilds the scene's vertices and finds that
// label's quads by the colour, so no other glyph may use it. Misfits are kept as text until the
// walk ends, so one bad label does not stop the rest from being measured.
const engine::ui::Color MARKER{0.123f, 0.456f, 0.789f, 1.0f};
/// Glyphs may reach this far past their rect: the smooth edge of a quad.
constexpr float SLACK = 1.5f;

// Goes up the parents and puts each name in front, so the root comes first, as in
// "Canvas/Menu/Title".
std::string PathOf(const engine::Object& object) {
    std::string path = object.Name();
    for (const engine::Object* up = object.Parent(); up; up = up->Parent()) path = up->Name() + "/" + path;
    return path;
}

class TextFitTest : public testing_support::GameFixture {
protected:
    /// Checks every label shown now; `state` names the moment in the failures.
    void CheckEveryLabel(const std::string& state) {
        std::vector<engine::ui::Text*> labels;
        for (engine::Object* root : Session().Scene().Roots()) Gather(*root, labels);
        // A stop with no labels would otherwise pass without checking anything. The assertion
        // leaves only this helper; the walk goes on.
        ASSERT_FALSE(labels.empty()) << state;
        // Check reads world rects, so the layout has to be settled before the first label is
        // measured.
        engine::ui::LayoutPass(Session().Scene());
        for (engine::ui::Text* label : labels) Check(*label, state);
    }
    std::string Failures() const {
        std::ostringstream out;
        for (const std::string& failure : _failures) out << "\n  " << failure;
        return out.str();
    }
    std::size_t FailureCount() const { return _failures.size(); }
    void WalkEveryScreen(const std::string& language);

private:
    // True when some part of the object's rect lies inside the canvas. The comparisons are strict:
    // a rect whose right edge is exactly at x = 0 counts as outside. The object must have a
    // RectTransform.
    static bool OnCanvas(const engine::Object& object) {
        const auto* transform = object.GetComponent<engine::ui::RectTransform>();
        const Rect rect = engine::ui::CanvasTransformOf(object).Bounds(transform->WorldRect());
        const glm::vec2 canvas = engine::ui::Canvas::DEFAULT_SIZE;
        return rect.max.x > 0 && rect.max.y > 0 && rect.min.x < canvas.x && rect.min.y < canvas.y;
    }
    void Gather(engine::Object& object, std::vector<engine::ui::Text*>& labels) {
        // Returning here skips the children too, so for any object reached all its ancestors are
        // active and its own flag is enough.
        if (!object.ActiveSelf())
            return;
        // A name field cuts its name to its place by design, with an ellipsis.
        if (object.GetComponent<engine::ui::InputField>())
            return;
        // The label's alpha is multiplied by that of its groups: 0.5 in a group at 0.01 gives
        // 0.005, which counts as hidden. A hidden label does not end the descent; its children are
        // still visited.
        if (auto* text = object.GetComponent<engine::ui::Text>())
            if (text->Enabled() && text->GetColor().a * engine::ui::GroupAlphaOf(object) > 0.01f &&
                OnCanvas(object))
                labels.push_back(text);
        for (std::size_t i = 0; i < object.ChildCount(); ++i) Gather(object.Child(i), labels);
    }

    void Check(engine::ui::Text& label, const std::string& state) {
        const std::u16string& text = label.GetText();
        // One quad a glyph the whole text shapes to (a ligature such as "ff" is one), spaces apart.
        engine::ShapedText whole;
        // Only the glyphs and their clusters are used, not their positions, so the size given here
        // need not be the label's own.
        atlas.GetShaper(label.Bold()).Shape(text, 32, whole);
        const auto shown = static_cast<std::size_t>(
            std::count_if(whole.glyphs.begin(), whole.glyphs.end(), [&](const engine::ShapedGlyph& glyph) {
                // A cluster is an index into the text; one past the end is treated as a space and
                // not counted. "a b" gives two shown glyphs.
                const char16_t c = glyph.cluster < text.size() ? text[glyph.cluster] : u' ';
                return c != u' ' && c != u'\u00a0' && c != u'\n';
            }));
        if (shown == 0)
            return;
        const engine::ui::Color color = label.GetColor();
        // The colour is swapped only for the build and put back at once, before anything can
        // return; the vertices already in the batch keep the marker.
        label.SetColor(MARKER);
        batch.Build(Session().Scene(), 1.0f);
        label.SetColor(color);
        std::size_t vertices = 0;
        // Starts inside out, so the first matching vertex sets both corners.
        Rect glyphs{glm::vec2(std::numeric_limits<float>::max()),
                    glm::vec2(std::numeric_limits<float>::lowest())};
        // Alpha is left out of the comparison, and the small tolerance absorbs float rounding.
        for (const UiVertex& vertex : batch.Vertices())
            if (static_cast<int>(vertex.style.y) == UiVertex::GLYPH &&
                glm::all(
                    glm::lessThan(glm::abs(glm::vec3(vertex.color) - glm::vec3(MARKER.r, MARKER.g, MARKER.b)),
                                  glm::vec3(1e-4f)))) {
                ++vertices;
                glyphs.min = glm::min(glyphs.min, vertex.position);
                glyphs.max = glm::max(glyphs.max, vertex.position);
            }
        const Rect box = engine::ui::CanvasTransformOf(label.Owner())
                             .Bounds(label.GetComponent<engine::ui::RectTransform>()->WorldRect());
        const std::string what =
            state + ": " + PathOf(label.Owner()) + " \"" + engine::text::ToUtf8(text) + "\"";
        // A quad is two triangles, six vertices: four glyphs need 24, and 18 are reported as 3 of
        // 4. Bounds are compared only when the count is right, so a label adds at most one failure
        // per stop. With a right edge at 200, a glyph reaching 201.2 passes and one reaching 202
        // fails.
        if (vertices != shown * 6)
            _failures.push_back(what + " shows " + std::to_string(vertices / 6) + " of its " +
                                std::to_string(shown) + " glyphs");
        else if (glyphs.min.x < box.min.x - SLACK || glyphs.max.x > box.max.x + SLACK ||
                 glyphs.min.y < box.min.y - SLACK || glyphs.max.y > box.max.y + SLACK)
            _failures.push_back(what + " runs out of its rect");
    }

    // The atlas is built on the font and the batch on the atlas, so these three must stay in this
    // order.
    engine::Font font{engine::Font::FindFile()};
    engine::render::GlyphAtlas atlas{font};
    engine::render::UiBatch batch{atlas};
    std::vector<std::string> _failures;
};

/// Walks a player through every screen with the interface in `language` and checks each.
void TextFitTest::WalkEveryScreen(const std::string& language) {
    {
        // 14 points, Cat announced: winning "cat" reaches Frog, so both popups come up.
        const PlayerSave record =
            testing_support::Record(14, u"", {}, u"Scout", {{u"Scout", true}, {u"Cat", true}});
        // The save must be on disk before StartGame; the temporary stream closes, and so flushes,
        // at the end of this statement.
        std::ofstream(DataDir() / "PlayerSave.save", std::ios::binary) << PlayerSaveFile::Encode(record);
        // The pack stays English in both walks, so the key presses for "cat" work whichever
        // interface language is chosen.
        StartGame(testing_support::PackOptions(DataDir(), "English", {"cat", "dog"}));
        const std::string in = std::string(" (") + language + ")";
        // The language name completes the button's name, as in InterfaceLanguageRussian, so it
        // must match exactly.
        Script("wait 0.5\nclick SettingsButton\nwait 0.5\nclick InterfaceLanguage" + language + "\nwait 0.1");
        CheckEveryLabel("settings" + in);
        Script("click ResetProgressButton\nwait 0.5");
        CheckEveryLabel("settings, reset asking" + in);
        Script("click CancelButton\nwait 0.5\nclick HowToPlayButton\nwait 0.5");
        for (int card = 1; card <= 3; ++card) {
            CheckEveryLabel("how to play, card " + std::to_string(card) + in);
            // Cards 1 and 2 are left with HowToPlayNextButton, card 3 with HowToPlayDoneButton.
            Script("click HowToPlay" + std::string(card < 3 ? "Next" : "Done") + "Button\nwait 0.5");
        }
        Script("click CloseSettingsButton\nwait 0.5");
        CheckEveryLabel("menu" + in);
        Script("click StatsButton\nwait 0.5");
        CheckEveryLabel("stats card" + in);
        Script("click CloseStatsButton\nwait 0.5\nkey Escape\nwait 0.5");
        CheckEveryLabel("the question before quitting" + in);
        Script("click CancelButton\nwait 0.5");
        Script("click CharactersButton\nwait 1\nclick Tile_Wizard\nwait 0.5");
        CheckEveryLabel("selector, a locked tile tapped" + in);
        Script("click CloseSelectorButton\nwait 1\nclick PlayButton\nwait 2.5");
        CheckEveryLabel("battle, searching" + in);
        // Paused while the opponent is searched for: the battle's time stands still meanwhile.
        Script("click PauseButton\nwait 0.5");
        CheckEveryLabel("pause card" + in);
        Script("click LeaveBattleButton\nwait 0.5");
        CheckEveryLabel("the question before leaving" + in);
        Script("click CancelButton\nwait 0.5\nclick ResumeButton\nwait 0.5");
        Script("wait 4\npress c\nwait 0.9");
        CheckEveryLabel("battle, a right letter" + in);
        Script("wait 0.4\npress a\nwait 1.3\npress t\nwait 0.9");
        CheckEveryLabel("battle won" + in);
        Script("wait 4.2");
        // The steps after this one need the popup, so the walk ends here if it is not open.
        ASSERT_TRUE(tarvel::UI::UIResultPopup::UIResultPopupView::IsOpen());
        CheckEveryLabel("result popup" + in);
        Script("wait 1.5");
        ASSERT_TRUE(tarvel::UI::UIUnlockPopup::UIUnlockPopupView::IsOpen());
        CheckEveryLabel("unlock popup" + in);
        Script("claim\nwait 1\nleave\nwait 1.5");
        // Switched on last, so the debug panel's labels are absent from the earlier stops.
        Session().SetDebugTools(true);
        Script("wait 0.2");
        CheckEveryLabel("menu with the debug panel" + in);
    }
    EXPECT_EQ(FailureCount(), 0u) << FailureCount() << " labels that do not fit:" << Failures();
}

TEST_F(TextFitTest, EveryLabelShowsItsWholeTextInItsPlaceInEnglish) {
    WalkEveryScreen("English");
}

TEST_F(TextFitTest, EveryLabelShowsItsWholeTextInItsPlaceInRussian) {
    WalkEveryScreen("Russian");
}

}  // namespace
