// What the battle screen shows a player, measured in the real scene and in the UI pass's own
// triangles at the window's scale: words of every length keep to one row of cells inside the
// screen, each letter inside its cell; a long hint stays in its box above them; the win or lose
// label stays clear of the turn feedback and of the characters; the turn label goes with the
// battle; judged keys carry a mark as well as a colour; and cells flip open and hearts burst.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Text.h"
#include "engine/render/Camera.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/render/UiBatch.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/controllers/CharacterController.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UIHeartsPanel.h"
#include "game/ui/UIKeyboard/UIKeyboard.h"
#include "game/ui/UIWordProgress/UIWordProgress.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using engine::Object;
using engine::render::UiVertex;
using engine::ui::Rect;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UIKeyboard::UIKeyboard;
using tarvel::UI::UIWordProgress::UIWordProgress;

/// A colour no screen uses: the text a test asks about is drawn in it for one build.
const engine::ui::Color MARKER{0.123f, 0.456f, 0.789f, 1.0f};
/// The canvas's scale in the default window (540 wide) and in a narrow one (360 wide).
constexpr float DEFAULT_WINDOW = 540.0f / 1080.0f;
// One shown pixel covers 3 canvas pixels at this scale and 2 in the default window, so a slack of
// half a shown pixel is 1.5 canvas pixels here and 1 there.
constexpr float NARROW_WINDOW = 360.0f / 1080.0f;

/// A hint of 120 characters, the longest a pack should need.
const std::string LONG_HINT =
    "A beast that lives in rivers, basks on the banks in the sun, and can hold its breath under the "
    "water for an hour or more";

// The comparisons are strict, so rects that merely share an edge do not overlap: x ranges 0 to 10
// and 10 to 20 fail on 10 < 10.
bool Overlap(const Rect& a, const Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

/// Inside, give or take `slack` canvas pixels (what drawing on whole shown pixels may move a glyph).
bool Inside(const Rect& inner, const Rect& outer, float slack = 0.5f) {
    // The slack applies to each edge separately. With slack 1.5 and an outer left edge at 100, an
    // inner left edge at 98.5 still passes and 98.4 does not.
    return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack &&
           inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack;
}

// Put into failure messages, where the bare comparison of two rects would not say where they lay.
std::string Describe(const Rect& rect) {
    return "(" + std::to_string(rect.min.x) + ", " + std::to_string(rect.min.y) + ")-(" +
           std::to_string(rect.max.x) + ", " + std::to_string(rect.max.y) + ")";
}

// A test calls StartWith first, since the other helpers look into the session's scene. It then
// moves time with Script or Game().Frame() and measures through Drawn, for whole objects, or
// GlyphsOf, for the ink of a text. Both answer in canvas pixels, so their rects can be compared
// directly.
class BattleDisplayTest : public testing_support::GameFixture {
protected:
    /// The scene with our own words, each with `hint`.
    void StartWith(const std::vector<std::string>& words, const std::string& hint = "a hint",
                   const std::string& language = "English") {
        // Hints runs parallel to Words: the loop below adds the same hint once per word, so both
        // lists have the same length.
        nlohmann::json pack{{"Language", language}, {"Words", words}, {"Hints", nlohmann::json::array()}};
        for (std::size_t i = 0; i < words.size(); ++i) pack["Hints"].push_back(hint);
        const auto path = DataDir() / "pack.json";
        // The stream is a temporary, closed and flushed at the end of this statement. A named
        // stream would still be open when StartGame is handed the path.
        std::ofstream(path) << pack.dump();
        tarvel::SceneSetup::SceneOptions options;
        options.packFile = path.string();
        StartGame(options);
    }

    /// The object of that name, or of that path below it ("TurnLabel/Text").
    Object& Named(const std::string& path) {
        // Without a slash this is npos and substr takes the whole name. "TurnLabel/Text" splits
        // into "TurnLabel", looked up in the scene, and "Text", followed from there.
        const std::size_t slash = path.find('/');
        Object* object = Session().Scene().Find(path.substr(0, slash), true);
        if (object && slash != std::string::npos)
            object = object->FindPath(path.substr(slash + 1));
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    bool Shown(const std::string& name) { return Named(name).ActiveInHierarchy(); }

    /// Where an object draws: its rect as its own and its ancestors' scales move it.
    static Rect Drawn(const Object& object) {
        // Layout runs before the rect is read, so a test may measure between frames, right after
        // something has moved or changed its text.
        engine::ui::LayoutPass(object.GetScene());
        const Rect rect = object.GetComponent<engine::ui::RectTransform>()->WorldRect();
        // WorldRect leaves out the scales that animations set; the canvas transform brings them
        // in. Tests compare the two widths to tell that an animation has come to rest at full
        // size.
        return engine::ui::CanvasTransformOf(object).Bounds(rect);
    }

    /// The quads the UI pass draws for `texts` at `scale`, each drawn in the marker colour for the
    /// build.
    std::vector<Rect> GlyphsOf(const std::vector<engine::ui::Text*>& texts, float scale) {
        // The vertices are told apart by colour alone, so each text wears MARKER for one build.
        // The old colours are kept in the order of `texts` and put back by index.
        std::vector<engine::ui::Color> colors;
        for (engine::ui::Text* text : texts) {
            colors.push_back(text->GetColor());
            text->SetColor(MARKER);
        }
        engine::ui::LayoutPass(Session().Scene());
        batch.Build(Session().Scene(), scale);
        // The vertices already hold the marker, so the colours can be restored before they are
        // read, and the scene is left as it was found.
        for (std::size_t i = 0; i < texts.size(); ++i) texts[i]->SetColor(colors[i]);
        std::vector<Rect> quads;
        std::vector<glm::vec2> corners;
        // Glyph vertices are kept when all four channels, alpha included, lie within 1e-4 of the
        // marker. The quads come out in the batch's drawing order, which need not be the order of
        // `texts`.
        for (const UiVertex& vertex : batch.Vertices())
            if (static_cast<int>(vertex.style.y) == UiVertex::GLYPH &&
                glm::all(glm::lessThan(glm::abs(vertex.color - glm::vec4(MARKER)), glm::vec4(1e-4f))))
                corners.push_back(vertex.position);
        // A quad is two triangles, six vertices in a row, so 18 corners give three quads, starting
        // at 0, 6 and 12.
        for (std::size_t i = 0; i + 6 <= corners.size(); i += 6) {
            // The box starts inside out, so the first corner sets both ends. It takes lowest()
            // because min() of a float is the smallest positive value, not the most negative.
            Rect quad{glm::vec2(std::numeric_limits<float>::max()),
                      glm::vec2(std::numeric_limits<float>::lowest())};
            for (std::size_t j = i; j < i + 6; ++j) {
                quad.min = glm::min(quad.min, corners[j]);
                quad.max = glm::max(quad.max, corners[j]);
            }
            quads.push_back(quad);
        }
        return quads;
    }

    /// Frames until the player may touch a key; false if the battle ended first.
    bool WaitForThePlayersMoment() {
        // The limit is 3600 frames, a minute at 60 frames a second, so a battle that stalls gives
        // false instead of hanging the test run.
        for (int frame = 0; frame < 60 * 60; ++frame) {
            // The end is looked at before the turn, so a finished battle gives false even if a key
            // could still be pressed.
            if (TurnsManager::Instance().GameCompleted)
                return false;
            if (Session().PlayerMayPress())
                return true;
            // A frame runs only when neither condition holds, so the caller gets control back in
            // the first frame where one does.
            Game().Frame();
        }
        return false;
    }

    /// The player presses only letters outside the word until the battle ends.
    void LoseTheBattle() {
        const std::u16string& word = UIKeyboard::Instance()->ThisWord;
        // Each round waits through the opponent's turn as well. The loop ends on any false, a
        // timeout included, so the callers check the trace afterwards for the end they expect.
        while (WaitForThePlayersMoment()) {
            // Zero stands for "none found", as no key carries the null character.
            char16_t miss = 0;
            // Takes the first pressable key in keyboard order whose letter is not in the word,
            // stepping over null entries. For "ox" the keys o and x are passed by, and a key
            // already used up is left out by Pressable.
            for (const auto& key : UIKeyboard::Instance()->Keys())
                if (key && key->Pressable() && word.find(key->_key()) == std::u16string::npos) {
                    miss = key->_key();
                    break;
                }
            // A failed ASSERT returns from this helper only, which also ends the loop; the test
            // that called it goes on to its own checks.
            ASSERT_NE(miss, 0) << "no wrong letter left to press";
            ASSERT_TRUE(Session().Press(miss));
        }
    }

    // The order of these three matters: members are initialised as declared, the atlas is built on
    // the font and the batch on the atlas, and they are destroyed in reverse.
    engine::Font font{engine::Font::FindFile()};
    engine::render::GlyphAtlas atlas{font};
    engine::render::UiBatch batch{atlas};
};

// ---- The word row and the hint

struct RowCase {
    std::string word;  ///< UTF-8
    // Given separately because the word is UTF-8: the sixteen Cyrillic letters of the last case
    // take 32 bytes, so word.size() would be wrong.
    std::size_t letters;
    // Enters only through the glyph build and the pixel slack; the cells' own rects are in canvas
    // pixels whatever the window.
    float scale;
    const char* window;
    std::string language = "English";
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as RowCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const RowCase& c, std::ostream* out) {
    *out << c.word << " (" << c.language << ") in the " << c.window << " window";
}

// The fixture already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class WordRowFitTest : public BattleDisplayTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(WordRowFitTest, OneRowOfCellsInsideTheScreenEachLetterInItsCellUnderTheWholeHint) {
    const RowCase& c = GetParam();
    // The hint is plain ASCII, so its byte count is its character count. The check keeps an edit
    // of the text from quietly making the case easier.
    ASSERT_EQ(LONG_HINT.size(), 120u);
    StartWith({c.word}, LONG_HINT, c.language);
    Script("click PlayButton\nwait 2");
    UIWordProgress& row = *UIWordProgress::Instance();
    row.OpenWord();  // every letter shows
    // Lets the cells finish turning: a face in mid-flip is drawn narrower, and its letter with it,
    // which would make the fit look better than it is.
    Script("wait 0.5");

    const Rect screen{{0, 0}, engine::ui::Canvas::DEFAULT_SIZE};
    const Rect wordRow = Drawn(Named("WordProgress"));
    std::vector<Rect> cells;
    std::vector<engine::ui::Text*> letters;
    // Cells and letters are gathered side by side from the same cell, in word order, which the
    // checks on neighbours below depend on.
    for (const auto& cell : row.Cells()) {
        cells.push_back(Drawn(cell->Owner()));
        letters.push_back(cell->_text.Get());
    }
    ASSERT_EQ(cells.size(), c.letters);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i + 1) + " " + Describe(cells[i]));
        EXPECT_TRUE(Inside(cells[i], screen));
        EXPECT_TRUE(Inside(cells[i], wordRow));
        EXPECT_FLOAT_EQ(cells[i].min.y, cells[0].min.y) << "one row";
        if (i > 0) {
            // Neighbours may touch but not cross. Comparing each cell with the one before it also
            // proves the left-to-right order.
            EXPECT_LE(cells[i - 1].max.x, cells[i].min.x) << "cells side by side, in word order";
        }
        // 48 canvas pixels are 24 shown pixels in the default window and 16 in the narrow one.
        // Sixteen such cells take 768 of the canvas's 1080 pixels, which leaves room for the gaps.
        EXPECT_GE(cells[i].Size().x, 48.0f) << "a cell big enough to read";
    }

    // Every letter draws inside its own cell.
    const float pixel = 1.0f / c.scale;  // a shown pixel, in canvas pixels
    // The glyphs come in drawing order, so each is matched to a cell by position, not by index.
    const std::vector<Rect> glyphs = GlyphsOf(letters, c.scale);
    ASSERT_EQ(glyphs.size(), c.letters) << "one glyph per letter";
    std::vector<int> perCell(cells.size(), 0);
    for (const Rect& glyph : glyphs) {
        // Looks for the first cell that holds the glyph to within half a shown pixel, the most
        // that snapping to whole pixels should move it.
        const auto home = std::find_if(cells.begin(), cells.end(),
                                       [&](const Rect& cell) { return Inside(glyph, cell, 0.5f * pixel); });
        EXPECT_NE(home, cells.end()) << "a letter outside every cell: " << Describe(glyph);
        if (home != cells.end())
            ++perCell[static_cast<std::size_t>(home - cells.begin())];
    }
    // The total alone would not notice two letters in one cell and none in another; the count per
    // cell does.
    for (std::size_t i = 0; i < cells.size(); ++i) EXPECT_EQ(perCell[i], 1) << "cell " << i + 1;

    // The hint wraps and shrinks inside its box, which overlaps neither the word nor the banner.
    const Rect hintBox = Drawn(Named("Hint"));
    EXPECT_FALSE(Overlap(hintBox, wordRow));
    EXPECT_FALSE(Overlap(hintBox, Drawn(Named("TurnResult"))));
    const std::vector<Rect> hint = GlyphsOf({row._hint->_text.Get()}, c.scale);
    // The hint has 95 characters besides its 25 spaces, so 90 shows that nearly all of it draws.
    // HintFitTest makes the exact count.
    ASSERT_GE(hint.size(), 90u) << "the hint draws (its spaces draw nothing)";
    for (const Rect& glyph : hint) EXPECT_TRUE(Inside(glyph, hintBox, 0.5f * pixel)) << Describe(glyph);
}

INSTANTIATE_TEST_SUITE_P(Words, WordRowFitTest,
                         ::testing::Values(RowCase{"cat", 3, DEFAULT_WINDOW, "Default"},
                                           RowCase{"crocodile", 9, DEFAULT_WINDOW, "Default"},
                                           RowCase{"unbelievableness", 16, DEFAULT_WINDOW, "Default"},
                                           RowCase{"cat", 3, NARROW_WINDOW, "Narrow"},
                                           RowCase{"crocodile", 9, NARROW_WINDOW, "Narrow"},
                                           RowCase{"unbelievableness", 16, NARROW_WINDOW, "Narrow"},
                                           // Cyrillic's widest letters, sixteen of them.
                                           RowCase{"жизнеобеспечение", 16, NARROW_WINDOW, "Narrow",
                                                   "Russian"}),
                         [](const auto& param) {
                             // Gives names such as "3LettersDefaultEnglish". GoogleTest wants them
                             // unique and made of letters, digits and underscores; the language
                             // keeps the two narrow sixteen-letter cases apart.
                             return std::to_string(param.param.letters) + "Letters" + param.param.window +
                                    param.param.language;
                         });

struct HintCase {
    // Serves as the test's name too, so it must be unique and hold no spaces or punctuation.
    const char* what;
    std::string hint;  ///< UTF-8, 120 characters
    std::string language;
    std::string word;
};

void PrintTo(const HintCase& c, std::ostream* out) {
    *out << c.what;
}

// The piece is a string, not a char, because one Cyrillic letter is two bytes: "Ш" repeated 120
// times is 120 characters in 240 bytes.
std::string Repeat(const std::string& piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += piece;
    return text;
}

class HintFitTest : public BattleDisplayTest, public ::testing::WithParamInterface<HintCase> {};

TEST_P(HintFitTest, AnyHintOf120CharactersDrawsWholeInsideItsBoxInUpToFourLines) {
    const HintCase& c = GetParam();
    // Counted in UTF-16 units, one for each letter used here; the UTF-8 size would count every
    // Cyrillic letter twice.
    ASSERT_EQ(engine::text::ToUtf16(c.hint).size(), 120u);
    StartWith({c.word}, c.hint, c.language);
    Script("click PlayButton\nwait 2");
    engine::ui::Text& hint = *UIWordProgress::Instance()->_hint->_text.Get();
    ASSERT_EQ(hint.GetText(), engine::text::ToUtf16(c.hint));
    std::size_t inked = 0;  // what draws a glyph: all but the spaces
    // The comparison adds 1 or 0. "WWWWWWW " fifteen times is 120 characters, of which 105 are
    // inked.
    for (const char16_t letter : hint.GetText()) inked += letter != u' ';
    const Rect box = Drawn(Named("Hint"));
    // One running game serves both windows, since the scale matters only to the glyph build.
    for (const float scale : {DEFAULT_WINDOW, NARROW_WINDOW}) {
        SCOPED_TRACE(scale == DEFAULT_WINDOW ? "the default window" : "a narrow window");
        const float pixel = 1.0f / scale;
        const std::vector<Rect> glyphs = GlyphsOf({&hint}, scale);
        EXPECT_EQ(glyphs.size(), inked) << "every letter draws, none cut away";
        for (const Rect& glyph : glyphs) EXPECT_TRUE(Inside(glyph, box, 0.5f * pixel)) << Describe(glyph);
        std::vector<float> baselines;  // the glyphs' bottoms, a line apart
        for (const Rect& glyph : glyphs) baselines.push_back(glyph.max.y);
        std::sort(baselines.begin(), baselines.end());
        int lines = baselines.empty() ? 0 : 1;
        // Bottoms in one line differ a little, as commas and tails hang lower, so only a gap above
        // 8 canvas pixels starts a new line. Sorted bottoms 100, 100, 104, 130 have gaps 0, 4 and
        // 26, which makes two lines. The count starts at 1 because there is one gap fewer than
        // there are lines.
        for (std::size_t i = 1; i < baselines.size(); ++i) lines += baselines[i] - baselines[i - 1] > 8.0f;
        EXPECT_LE(lines, 4);
        // The tallest glyph is judged, not each one, because a full stop or a hyphen is low at any
        // font size.
        float tallest = 0;
        for (const Rect& glyph : glyphs) tallest = std::max(tallest, glyph.Size().y);
        EXPECT_GE(tallest, 14.0f) << "still large enough to read";
    }
}

// The one-word cases offer no space to wrap at, while the others can break between words. Wide
// letters make 120 characters take the most room.
INSTANTIATE_TEST_SUITE_P(
    Hints, HintFitTest,
    ::testing::Values(HintCase{"OneWordOfSha", Repeat("Ш", 120), "Russian", "кот"},
                      HintCase{"OneWordOfW", Repeat("W", 120), "English", "cat"},
                      HintCase{"WordsOfZhe", Repeat("ЖЖЖЖЖЖЖЖЖЖЖ ", 10), "Russian", "кот"},
                      HintCase{"WordsOfW", Repeat("WWWWWWW ", 15), "English", "cat"},
                      HintCase{"ALongRussianHint",
                               "Крупная полосатая дикая кошка, самая большая из всех кошек мира; обитает в "
                               "уссурийской тайге и занесена в Красную книгу.",
                               "Russian", "тигр"}),
    [](const auto& param) { return std::string(param.param.what); });

// ---- The end of a battle

/// Where the character's meshes show on the screen.
Rect CharacterOnScreen(const engine::render::Camera& camera, const Object& character) {
    Rect rect{glm::vec2(std::numeric_limits<float>::max()), glm::vec2(std::numeric_limits<float>::lowest())};
    for (auto* renderer : character.GetComponentsInChildren<engine::render::MeshRenderer>()) {
        const glm::vec3 min = renderer->GetMesh()->BoundsMin();
        const glm::vec3 max = renderer->GetMesh()->BoundsMax();
        // The three bits of `corner` choose the maximum or minimum on x, y and z: corner 5, binary
        // 101, is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 local((corner & 1) ? max.x : min.x, (corner & 2) ? max.y : min.y,
                                  (corner & 4) ? max.z : min.z);
            // The fourth component is 1 so that the object's position counts as well as its turn
            // and scale. All eight corners are needed, because after a turn and a perspective view
            // any of them may be the outermost.
            const glm::vec2 pixel =
                camera.ScreenPoint(glm::vec3(renderer->Owner().LocalToWorld() * glm::vec4(local, 1.0f)),
                                   engine::render::Screen::Size());
            rect.min = glm::min(rect.min, pixel);
            rect.max = glm::max(rect.max, pixel);
        }
    }
    return rect;
}

class BattleEndTest : public BattleDisplayTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BattleEndTest, TheWinOrLoseLabelStaysClearOfTheTurnFeedbackAndTheCharacters) {
    const bool win = GetParam();
    StartWith({"ox"});
    // By this time the player is on turn; TurnLabelTest finds "Your turn!" showing after the same
    // wait.
    Script("click PlayButton\nwait 6.5");
    if (win)
        Script("press o\nwait 1.25\npress x");
    else
        LoseTheBattle();
    // Also catches a LoseTheBattle that stopped on its frame limit, as no win or loss would then
    // be in the trace.
    ASSERT_EQ(Lines("event", win ? "OnPlayerWin" : "OnEnemyWin").size(), 1u);
    Object& label = Named("GameoverLabel");
    const Object& banner = Named("TurnResult");
    const auto& winner = Named("GameoverLabel").GetComponentInChildren<engine::ui::Text>(true)->GetText();
    EXPECT_EQ(winner, win ? u"You win!" : u"You lose!");

    // Through the label's entry and the last banner's whole showing, frame by frame.
    bool bannerSeen = false;
    // A hundred frames are about 1.7 s at 60 frames a second. The label is measured anew in each
    // one because it moves and scales while it enters.
    for (int frame = 0; frame < 100; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const Rect drawn = Drawn(label);
        EXPECT_TRUE(Inside(drawn, {{0, 0}, engine::ui::Canvas::DEFAULT_SIZE})) << Describe(drawn);
        EXPECT_FALSE(Shown("TurnLabel/Text")) << "the battle is over";
        EXPECT_FALSE(Overlap(drawn, Drawn(Named("TurnLabel")))) << "even where the turn label would stand";
        if (Shown("ResultText")) {
            // Remembered because the overlap check runs only while the banner shows; without this
            // flag the test would pass if the banner never came.
            bannerSeen = true;
            EXPECT_FALSE(Overlap(drawn, Drawn(banner))) << "banner " << Describe(Drawn(banner));
        }
        Game().Frame();
    }
    EXPECT_TRUE(bannerSeen) << "the winning or losing letter's banner showed with the label";

    // The camera has swung to its last view: both characters stand below the label.
    const auto* camera = engine::render::Camera::Active(Session().Scene());
    ASSERT_NE(camera, nullptr);
    const Rect drawn = Drawn(label);
    auto& characters = *tarvel::Controllers::CharacterController::Instance();
    for (const auto* character : {characters._playerAnimator.Get(), characters._enemyAnimator.Get()}) {
        ASSERT_NE(character, nullptr);
        const Rect figure = CharacterOnScreen(*camera, character->Owner());
        // Y grows downwards, so a figure stands below the label when its top edge, min.y, is
        // greater than the label's bottom edge, max.y.
        EXPECT_GT(figure.min.y, drawn.max.y) << "a character under the label: " << Describe(figure);
    }
}

INSTANTIATE_TEST_SUITE_P(Endings, BattleEndTest, ::testing::Bool(),
                         [](const auto& param) { return param.param ? "Won" : "Lost"; });

enum class Ending { Won, Lost, Left };

class TurnLabelTest : public BattleDisplayTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(TurnLabelTest, TheTurnLabelGoesWithTheBattleAndComesBackWithTheNextTurn) {
    // Two words, so that a second battle can follow and bring the label back.
    StartWith({"ox", "ax"});
    Script("click PlayButton\nwait 6.5");
    // The reference is held over both battles, so the last check reads the same label object that
    // was hidden in between.
    const auto& text = *Named("TurnLabel/Text").GetComponent<engine::ui::Text>();
    ASSERT_TRUE(Shown("TurnLabel/Text"));
    EXPECT_EQ(text.GetText(), u"Your turn!");
    switch (GetParam()) {
        case Ending::Won:
            Script("press o\nwait 1.25\npress x");
            break;
        case Ending::Lost:
            LoseTheBattle();
            break;
        case Ending::Left:
            ASSERT_TRUE(Session().Back());
            break;
    }
    // All three endings, leaving included, raise this event once, which lets the checks below be
    // shared.
    ASSERT_EQ(Lines("event", "OnWordComplete").size(), 1u);
    EXPECT_FALSE(Shown("TurnLabel/Text"));
    Script("wait 4.9");  // until the result popup, or a while on the menu
    EXPECT_FALSE(Shown("TurnLabel/Text"));

    // After leaving, the next battle starts from the menu's play button; after a win or a loss it
    // starts with "next", 5.1 s after the ending.
    if (GetParam() == Ending::Left)
        Script("click PlayButton\nwait 1.5");
    else
        Script("wait 0.2\nnext");
    ASSERT_EQ(Lines("event", "OnNewWordCreated").size(), 2u);
    EXPECT_TRUE(Shown("TurnLabel/Text")) << "the next battle's first turn";
    EXPECT_EQ(text.GetText(), u"Your turn!");
}

INSTANTIATE_TEST_SUITE_P(Endings, TurnLabelTest, ::testing::Values(Ending::Won, Ending::Lost, Ending::Left),
                         [](const auto& param) {
                             return param.param == Ending::Won    ? "Won"
                                    : param.param == Ending::Lost ? "Lost"
                                                                  : "Left";
                         });

// ---- Keys, cells and hearts

TEST_F(BattleDisplayTest, AJudgedKeyShowsACheckOrACrossBesidesItsColourClearOfItsLetter) {
    StartWith({"ox", "ax"});
    Script("click PlayButton\nwait 6.5");
    for (const auto& key : UIKeyboard::Instance()->Keys()) {
        EXPECT_FALSE(key->_hitMark->ActiveSelf());
        EXPECT_FALSE(key->_missMark->ActiveSelf());
    }
    // 'o' is in the word and 'q' is in neither word, which gives one hit and one miss. A hit keeps
    // the turn with the player, so the second press is accepted 1.25 s later.
    ASSERT_TRUE(Session().Press(u'o'));
    Script("wait 1.25");
    ASSERT_TRUE(Session().Press(u'q'));
    // Gives the second mark time to finish growing, as its full size is checked below.
    Script("wait 0.4");

    const struct {
        char16_t letter;
        const char* shown;
        const char* hidden;
        const char* icon;
    } judged[] = {{u'o', "HitMark", "MissMark", "Icons/Check.svg"},
                  {u'q', "MissMark", "HitMark", "Icons/Cross.svg"}};
    for (const auto& c : judged) {
        SCOPED_TRACE(std::string("key ") + static_cast<char>(c.letter));
        Object& key = *Session().KeyFor(c.letter);
        Object& mark = *key.FindChild(c.shown);
        EXPECT_TRUE(mark.ActiveInHierarchy());
        EXPECT_FALSE(key.FindChild(c.hidden)->ActiveSelf());
        EXPECT_EQ(mark.GetComponent<engine::ui::Image>()->Sprite(), c.icon);
        // The mark has grown to its size, inside the key and off its letter.
        const Rect drawn = Drawn(mark);
        // Equal widths with and without the scales mean that the mark's scale is back at 1.
        EXPECT_NEAR(drawn.Size().x, mark.GetComponent<engine::ui::RectTransform>()->WorldRect().Size().x,
                    0.01f);
        EXPECT_TRUE(Inside(drawn, Drawn(key)));
        auto* label = key.FindChild("Label")->GetComponent<engine::ui::Text>();
        for (const Rect& glyph : GlyphsOf({label}, DEFAULT_WINDOW)) EXPECT_FALSE(Overlap(glyph, drawn));
    }
    // This has to come before the long wait below, in which the opponent's letters put marks on
    // other keys.
    for (const auto& key : UIKeyboard::Instance()->Keys())
        if (key->_key() != u'o' && key->_key() != u'q') {
            EXPECT_FALSE(key->_hitMark->ActiveSelf() || key->_missMark->ActiveSelf());
        }

    // The opponent's letters are marked the same way.
    Script("wait 12");
    int opponents = 0;
    for (const auto& line : Lines("judge"))
        if (line["side"] == "Enemy") {
            ++opponents;
            // The first byte is the whole letter here, since the words and keys of this test are
            // English.
            const char16_t letter = static_cast<char16_t>(line["letter"].get<std::string>()[0]);
            Object& key = *Session().KeyFor(letter);
            EXPECT_TRUE(key.FindChild(line["hit"].get<bool>() ? "HitMark" : "MissMark")->ActiveSelf());
        }
    // Guards the loop above, which would check nothing if the opponent had not had a turn.
    EXPECT_GT(opponents, 0) << "the opponent played";
}

TEST_F(BattleDisplayTest, ACellFlipsOpenAboutItsCentreWithItsLetterAppearingHalfWay) {
    StartWith({"ox"});
    Script("click PlayButton\nwait 6.5");
    const auto& cell = *UIWordProgress::Instance()->Cells()[0];
    const Object& closed = *cell._closedLetter.Get();
    const Object& opened = *cell._openedLetter.Get();
    const Object& letter = cell._text->Owner();
    // The cell's own rect is taken before the press as the measure of a face at rest; the flip
    // scales the faces inside the cell.
    const Rect whole = Drawn(cell.Owner());
    ASSERT_TRUE(Session().Press(u'o'));

    Script("wait 0.09");  // turning away: the dark face narrows about the centre, no letter yet
    EXPECT_TRUE(closed.ActiveInHierarchy());
    EXPECT_FALSE(letter.ActiveInHierarchy());
    Rect face = Drawn(closed);
    EXPECT_LT(face.Size().x, 0.9f * whole.Size().x);
    EXPECT_NEAR(face.Center().x, whole.Center().x, 0.5f);
    // The flip narrows the width only, so the height has to stay exactly that of the cell.
    EXPECT_FLOAT_EQ(face.Size().y, whole.Size().y);

    // Now 0.19 s after the press: the faces have changed places, and the light one is wider than
    // nothing but not yet full.
    Script("wait 0.1");  // half way: the light face and its letter widen from the middle
    EXPECT_FALSE(closed.ActiveInHierarchy());
    EXPECT_TRUE(letter.ActiveInHierarchy());
    face = Drawn(opened);
    EXPECT_LT(face.Size().x, whole.Size().x);
    EXPECT_GT(face.Size().x, 0.0f);
    EXPECT_NEAR(face.Center().x, whole.Center().x, 0.5f);

    Script("wait 0.3");  // open, at rest
    EXPECT_NEAR(Drawn(opened).Size().x, whole.Size().x, 0.01f);
    EXPECT_NEAR(Drawn(letter).Size().x,
                letter.GetComponent<engine::ui::RectTransform>()->WorldRect().Size().x, 0.01f);
}

TEST_F(BattleDisplayTest, AnEmptiedHeartBurstsInItsFullLookAndTheBurstIsGoneSoonAfter) {
    StartWith({"ox"});
    Script("click PlayButton\nwait 6.5");
    const auto& hearts = Named("HeartsPanel").GetComponent<tarvel::UI::UIHeartsPanel>()->PlayerHearts();
    const tarvel::UI::UIHeart& first = *hearts.front();
    const Object& heart = first.Owner();
    // Colour and child count are read before the press, while the heart is still full, to compare
    // the burst and the clean-up with.
    const auto fullLook = first._full->GetComponent<engine::ui::Image>()->GetColor();
    const std::size_t childrenBefore = heart.Children().size();
    ASSERT_TRUE(Session().Press(u'q'));
    Script("wait 0.1");

    EXPECT_FALSE(first.isFull);
    EXPECT_TRUE(first._empty->ActiveInHierarchy()) << "the heart shows empty beneath the burst";
    const Object* burst = heart.FindChild("Burst");
    ASSERT_NE(burst, nullptr);
    const auto look = burst->GetComponent<engine::ui::Image>()->GetColor();
    // Red, green and blue must match exactly; alpha is compared apart because the burst fades from
    // the first moment.
    EXPECT_EQ(glm::vec3(look), glm::vec3(fullLook)) << "the burst is the full heart's copy";
    EXPECT_LT(look.a, fullLook.a) << "fading";
    const Rect size = Drawn(heart);
    EXPECT_GT(Drawn(*burst).Size().x, size.Size().x) << "swelling";
    EXPECT_NEAR(Drawn(*burst).Center().x, size.Center().x, 0.5f);
    for (const auto& other : hearts)
        if (other.Get() != &first) {
            EXPECT_EQ(other->Owner().FindChild("Burst"), nullptr) << "only the emptied heart bursts";
        }

    // 0.4 s after the press in all. The child count then shows that the burst was removed from the
    // heart, not merely hidden or renamed.
    Script("wait 0.3");
    EXPECT_EQ(heart.FindChild("Burst"), nullptr);
    EXPECT_EQ(heart.Children().size(), childrenBefore) << "nothing is left behind";
}

}  // namespace
