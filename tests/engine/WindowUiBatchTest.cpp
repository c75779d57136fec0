// The UI pass's triangles: drawing order, what is left out, the fill amount; text placed, aligned,
// wrapped, shrunk to fit and outlined in its rect at the same canvas size whatever the scale it is
// shown at; shapes and shadows over their own rects; the scale, rotation and group alpha of a
// subtree (as clips drive them); held buttons; the caret of the focused field; and names in other
// scripts: lines that end where the script allows, colour emoji among tinted letters.

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Font.h"
#include "engine/render/GlyphAtlas.h"
#include "engine/render/UiBatch.h"
#include "engine/render/UiSprites.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace {

using engine::render::UiVertex;

// Vertices carry no link to the object they came from, so tests find a graphic's output by its
// colour. Objects that must be told apart in one test need different colours, while a label, its
// caret and its underline share one.
const engine::ui::Color kBlue{0, 0, 1, 1};
const engine::ui::Color kRed{1, 0, 0, 1};
const engine::ui::Color kGreen{0, 1, 0, 1};
const engine::ui::Color kInk{0.1f, 0.1f, 0.1f, 1};
const engine::ui::Color kHint{0.2f, 0.3f, 0.4f, 1};

// Starts inside out, so the first point taken in sets both corners. A box that matched nothing
// keeps a minimum of 1e9 and zero vertices, which makes a comparison with a real position fail.
struct Box {
    glm::vec2 min{1e9f};
    glm::vec2 max{-1e9f};
    int vertices = 0;

    glm::vec2 Size() const { return max - min; }
    glm::vec2 Center() const { return (min + max) * 0.5f; }
};

/// Colours equal but for float rounding.
bool Same(const glm::vec4& a, const glm::vec4& b) {
    // Colours that went through a product need the slack: 0.8 shaded by 0.85 may differ from 0.68
    // in the last bits. Tests whose factors are exact halves compare with == instead.
    return glm::all(glm::lessThan(glm::abs(a - b), glm::vec4(1e-5f)));
}

/// The bounds of every six vertices (one quad each) of a colour, in order.
std::vector<Box> Quads(const std::vector<UiVertex>& vertices, const engine::ui::Color& color) {
    // The colour filter runs before the grouping, so a quad of another colour in between does not
    // shift the sixes. This holds only for graphics made of whole quads in one colour; a radial
    // fill is triangles and is read in threes by its own test.
    std::vector<UiVertex> chosen;
    for (const UiVertex& vertex : vertices)
        if (Same(vertex.color, color))
            chosen.push_back(vertex);
    std::vector<Box> quads;
    for (std::size_t i = 0; i + 6 <= chosen.size(); i += 6) {
        Box box;
        for (std::size_t j = i; j < i + 6; ++j) {
            box.min = glm::min(box.min, chosen[j].position);
            box.max = glm::max(box.max, chosen[j].position);
        }
        box.vertices = 6;
        quads.push_back(box);
    }
    return quads;
}

/// Rows of glyphs, top to bottom: glyphs whose bottoms lie within `tolerance` pixels of the row's
/// first; the count in each.
std::vector<int> GlyphsPerRow(std::vector<Box> glyphs, float tolerance) {
    // Takes the list by value because it sorts it. Y grows downward, so ascending bottoms run from
    // the top row to the lowest one.
    std::sort(glyphs.begin(), glyphs.end(), [](const Box& a, const Box& b) { return a.max.y < b.max.y; });
    std::vector<int> counts;
    float row = -1e9f;
    for (const Box& glyph : glyphs) {
        // The distance is measured from the row's first glyph, not from the previous one, so small
        // steps cannot chain two rows together. With a tolerance of 20, bottoms at 100, 112 and
        // 125 give rows of 2 and 1, since 125 is beyond 120. The start at -1e9 makes the first
        // glyph open a row, so counts.back() always has an element.
        if (glyph.max.y > row + tolerance) {
            row = glyph.max.y;
            counts.push_back(0);
        }
        ++counts.back();
    }
    return counts;
}

// For text in capitals this is the height of a capital, which grows with the font size and so
// shows the size a label was really drawn at. An empty list gives 0.
float Tallest(const std::vector<Box>& quads) {
    float tallest = 0;
    for (const Box& quad : quads) tallest = std::max(tallest, quad.Size().y);
    return tallest;
}

// Holds one scene with a canvas and one batch over a real font. A test places objects, builds the
// batch and reads the triangles back by colour, in canvas units with the origin at the top left.
class WindowUiBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process-wide state is reset on both sides of a test, because tests change it and do not
        // put it back: the caret test, for one, leaves the time scale at zero.
        engine::ResetProcessState();
        scene.MakeActive();
        canvas = &scene.CreateObject("Canvas");
        canvas->AddComponent<engine::ui::Canvas>();
        canvas->AddComponent<engine::ui::RectTransform>();
    }
    void TearDown() override { engine::ResetProcessState(); }

    // A null parent means the canvas. The minimum is relative to the parent's top left corner, so
    // a child at (100, 50) in a panel at (200, 400) starts at (300, 450) on the canvas.
    engine::Object& Place(const std::string& name, engine::Object* parent, glm::vec2 min, glm::vec2 size) {
        engine::Object& object = scene.CreateObject(name, parent ? parent : canvas);
        auto& rect = object.AddComponent<engine::ui::RectTransform>();
        // Anchor and pivot are both at the top left here. A test that moves the pivot to the
        // centre must also set the anchored position to the centre, or the rect would shift by
        // half its size.
        rect.Place({0, 0}, size, min);
        return object;
    }
    // Returns the component so that a test can chain one more setting, such as a fill amount or a
    // corner radius, onto the call.
    engine::ui::Image& Image(engine::Object& object, const engine::ui::Color& color) {
        auto& image = object.AddComponent<engine::ui::Image>();
        image.SetColor(color);
        return image;
    }
    engine::ui::Text& Label(engine::Object& object, const std::u16string& text, float size,
                            const engine::ui::Color& color) {
        auto& label = object.AddComponent<engine::ui::Text>();
        label.SetText(text);
        label.SetFontSize(size);
        label.SetColor(color);
        return label;
    }
    /// The bounds of the vertices of one colour.
    static Box BoxOf(const std::vector<UiVertex>& vertices, const engine::ui::Color& color) {
        Box box;
        for (const UiVertex& vertex : vertices)
            if (Same(vertex.color, color)) {
                box.min = glm::min(box.min, vertex.position);
                box.max = glm::max(box.max, vertex.position);
                ++box.vertices;
            }
        return box;
    }

    // The batch keeps the triangles until its next build, so after this call a test can still pick
    // a second colour out of batch.Vertices() without building again.
    Box Build(const engine::ui::Color& color, float scale = 1.0f) {
        batch.Build(scene, scale);
        return BoxOf(batch.Vertices(), color);
    }

    // The order of these members matters: the atlas is made from the font and the batch from the
    // atlas, and C++ initialises members in the order they are declared and destroys them in
    // reverse.
    engine::Scene scene;
    engine::Object* canvas = nullptr;
    engine::Font font{engine::Font::FindFile()};
    engine::render::GlyphAtlas atlas{font};
    engine::render::UiBatch batch{atlas};
};

TEST_F(WindowUiBatchTest, ParentsDrawBeforeChildrenAndInactiveTreesDrawNothing) {
    engine::Object& panel = Place("Panel", nullptr, {100, 200}, {400, 50});
    Image(panel, kBlue);
    Image(Place("Bar", &panel, {0, 0}, {400, 50}), kRed).SetFillAmount(0.25f);
    engine::Object& hidden = Place("Hidden", nullptr, {0, 0}, {1080, 1920});
    Image(Place("UnderHidden", &hidden, {0, 0}, {10, 10}), kGreen);
    // Only the parent is switched off; the green child stays active itself, so its absence shows
    // that an inactive object hides its whole subtree.
    hidden.SetActive(false);
    Image(Place("Disabled", nullptr, {0, 0}, {10, 10}), kGreen).SetEnabled(false);

    batch.Build(scene, 1.0f);
    const auto& vertices = batch.Vertices();
    // Two quads of six: the panel and its bar. The two green images must add nothing, and the
    // assertion stops the test before begin() + 6 could run past a shorter list.
    ASSERT_EQ(vertices.size(), 12u);
    EXPECT_TRUE(
        std::all_of(vertices.begin(), vertices.begin() + 6, [](auto& v) { return v.color == kBlue; }));
    EXPECT_TRUE(std::all_of(vertices.begin() + 6, vertices.end(), [](auto& v) { return v.color == kRed; }));
    const Box bar = BoxOf(vertices, kRed);
    EXPECT_EQ(bar.min, glm::vec2(100, 200));
    EXPECT_EQ(bar.max, glm::vec2(200, 250));  // a quarter of 400 from the left
}

TEST_F(WindowUiBatchTest, TextIsCentredInItsRectAtTheSameSizeAtAnyScale) {
    Label(Place("Title", nullptr, {0, 100}, {1080, 200}), u"Word Duel", 120, kInk);
    batch.Build(scene, 1.0f);
    const Box full = BoxOf(batch.Vertices(), kInk);
    ASSERT_EQ(full.vertices, 6 * 8);  // eight glyphs; the space draws nothing
    EXPECT_NEAR((full.min.x + full.max.x) / 2, 540, 6);
    // The rect spans 100 to 300, so its centre is 200. The slack is wider than across, because the
    // text is centred by its line, which keeps room for descenders that this title does not have.
    EXPECT_NEAR((full.min.y + full.max.y) / 2, 200, 20);
    EXPECT_GT(full.max.x - full.min.x, 400);

    batch.Build(scene, 0.5f);
    const Box half = BoxOf(batch.Vertices(), kInk);
    // Positions stay in canvas units at half scale, so the width must match and not halve. One
    // shown pixel is two canvas units here, so rounding glyphs to pixels moves the edges further
    // than at full scale, hence the slack.
    EXPECT_NEAR(half.max.x - half.min.x, full.max.x - full.min.x, 12);
    EXPECT_NEAR((half.min.x + half.max.x) / 2, 540, 6);
}

TEST_F(WindowUiBatchTest, LongTextWrapsAtSpacesInsideItsRect) {
    Label(Place("Hint", nullptr, {300, 500}, {480, 300}), u"Мурлычет и ловит мышей по ночам", 52, kHint);
    batch.Build(scene, 1.0f);
    const Box hint = BoxOf(batch.Vertices(), kHint);
    // The words have 8, 1, 5, 5, 2 and 5 letters, which makes 26 quads; the five spaces give none.
    EXPECT_EQ(hint.vertices, 6 * 26);  // every letter drawn, Cyrillic included
    EXPECT_GE(hint.min.x, 300);
    EXPECT_LE(hint.max.x, 780);
    EXPECT_GT(hint.max.y - hint.min.y, 1.5f * 52);  // two lines at least
    // The rect runs from 500 to 800, so the wrapped block as a whole is centred on 650, not its
    // first line.
    EXPECT_NEAR((hint.min.y + hint.max.y) / 2, 650, 20);
}

TEST_F(WindowUiBatchTest, AlignmentPlacesTheBlockInItsRect) {
    using H = engine::ui::HorizontalAlignment;
    using V = engine::ui::VerticalAlignment;
    struct Case {
        H horizontal;
        V vertical;
    };
    // The second pair is the far corner, not a size: the rect is 800 by 400 with its centre at
    // (500, 500).
    const engine::ui::Rect rect{{100, 300}, {900, 700}};
    constexpr float kSize = 60;
    for (const Case c : {Case{H::Left, V::Top}, Case{H::Center, V::Middle}, Case{H::Right, V::Bottom},
                         Case{H::Left, V::Bottom}, Case{H::Right, V::Top}}) {
        SCOPED_TRACE(testing::Message() << "horizontal " << static_cast<int>(c.horizontal) << ", vertical "
                                        << static_cast<int>(c.vertical));
        engine::Object& object = Place("Label", nullptr, rect.min, rect.Size());
        Label(object, u"Wave", kSize, kInk).SetAlignment(c.horizontal, c.vertical);
        const Box box = Build(kInk);
        // The label goes before the next case places its own in the same ink, or the next box
        // would cover both. The measured box is a copy and stays valid.
        scene.DestroyImmediate(object);
        switch (c.horizontal) {
            case H::Left:
                EXPECT_NEAR(box.min.x, rect.min.x, 0.1f * kSize);
                break;
            case H::Center:
                EXPECT_NEAR(box.Center().x, rect.Center().x, 0.1f * kSize);
                break;
            case H::Right:
                EXPECT_NEAR(box.max.x, rect.max.x, 0.1f * kSize);
                break;
        }
        switch (c.vertical) {
            // The ascender stands above the capitals, the descender below the baseline.
            case V::Top:
                // With size 60 and a top of 300 the capital's top is expected near 312, give or
                // take 9: the line starts at the rect's edge and the ink some way below it.
                EXPECT_NEAR(box.min.y, rect.min.y + 0.2f * kSize, 0.15f * kSize);
                break;
            case V::Middle:
                EXPECT_NEAR(box.Center().y, rect.Center().y, 0.15f * kSize);
                break;
            case V::Bottom:
                // The word has no descender, so its ink ends at the baseline, above the bottom of
                // the line: 700 - 14.4 = 685.6, give or take 6.
                EXPECT_NEAR(box.max.y, rect.max.y - 0.24f * kSize, 0.1f * kSize);
                break;
        }
    }
}

TEST_F(WindowUiBatchTest, WrappingBreaksBetweenWordsAndSingleLineNeverBreaks) {
    // Rows are counted in glyphs drawn, so a space or a line break adds nothing to them.
    struct Case {
        const char16_t* text;
        bool singleLine;
        std::vector<int> rows;  // glyphs per row, top to bottom
    };
    // At 60 px a word of four letters is about 160 px wide; the rect holds two words and a space. A
    // single line too wide for it shows what fits, "aaaa bbb" and an ellipsis.
    for (const Case& c : {Case{u"aaaa bbbb cccc", false, {8, 4}}, Case{u"aaaa bbbb cccc", true, {8}},
                          Case{u"aaaa\nbbbb", false, {4, 4}}, Case{u"aaaa\nbbbb", true, {8}},
                          Case{u"aaaaaaaaaaaaaa bb", false, {14, 2}}}) {
        SCOPED_TRACE(testing::PrintToString(std::u16string(c.text)) + (c.singleLine ? " single-line" : ""));
        engine::Object& object = Place("Label", nullptr, {100, 100}, {400, 600});
        // The third and fourth cases differ only in this flag: a line break splits the text into
        // rows of 4 and 4, while a single line runs on with all 8. In the last case the word of 14
        // letters is wider than the 400 px rect, yet it stays whole and overhangs, and only the
        // next word moves down.
        Label(object, c.text, 60, kInk).SetSingleLine(c.singleLine);
        batch.Build(scene, 1.0f);
        scene.DestroyImmediate(object);
        // 20 px is more than the bottoms of letters in one row differ by and less than the step
        // from one row to the next at this font size.
        EXPECT_EQ(GlyphsPerRow(Quads(batch.Vertices(), kInk), 20), c.rows);
    }
}

TEST_F(WindowUiBatchTest, BestFitShrinksTheFontUntilTheTextFitsButNotBelowItsMinimum) {
    const std::u16string hint = u"ONE LONG HINT THAT CANNOT FIT ITS BOX AT FULL SIZE";
    // These are corners, so the box is 500 wide and 160 high. The text at size 64 overflows it.
    const engine::ui::Rect rect{{100, 100}, {600, 260}};
    struct Case {
        float minimum;  // 0: no best fit
        bool fits;
    };
    std::vector<float> capitals;
    // The three cases cover the three outcomes: no shrinking, shrinking until it fits, and
    // shrinking that meets its minimum while the text is still too large.
    for (const Case c : {Case{0, false}, Case{20, true}, Case{56, false}}) {
        SCOPED_TRACE(testing::Message() << "minimum " << c.minimum);
        engine::Object& object = Place("Hint", nullptr, rect.min, rect.Size());
        Label(object, hint, 64, kHint).SetBestFitMinSize(c.minimum);
        // The fit has to be the same at both scales, since it is a matter of canvas units and not
        // of shown pixels. One unit of slack covers the rounding of glyph edges.
        for (const float scale : {1.0f, 0.5f}) {
            const Box box = Build(kHint, scale);
            const bool inside = box.min.x >= rect.min.x - 1 && box.max.x <= rect.max.x + 1 &&
                                box.min.y >= rect.min.y - 1 && box.max.y <= rect.max.y + 1;
            EXPECT_EQ(inside, c.fits) << "at scale " << scale;
        }
        // The loop above ended on half scale, where heights are rounded more coarsely, so the
        // capitals are measured on a fresh build at full scale.
        batch.Build(scene, 1.0f);
        capitals.push_back(Tallest(Quads(batch.Vertices(), kHint)));
        scene.DestroyImmediate(object);
    }
    // A capital of this font is about 0.73 of its size, which gives 46.7 at size 64, 40.9 at 56
    // and 14.6 at 20. The text that fits must lie between the last two: smaller than the one held
    // at 56, yet larger than its minimum of 20.
    EXPECT_NEAR(capitals[0], 0.73f * 64, 3) << "without best fit the font keeps its size";
    EXPECT_LT(capitals[1], capitals[2]);
    EXPECT_NEAR(capitals[2], 0.73f * 56, 3) << "a text that cannot fit stays at the minimum";
    EXPECT_GT(capitals[1], 0.73f * 20) << "shrinks only as far as it must";
}

TEST_F(WindowUiBatchTest, OutlineGlyphsDrawFirstAndReachBeyondTheFill) {
    engine::ui::Text& label = Label(Place("Turn", nullptr, {0, 100}, {1080, 200}), u"Your turn!", 72, kInk);
    label.SetOutline({4, kRed});
    batch.Build(scene, 1.0f);
    const auto& vertices = batch.Vertices();
    ASSERT_FALSE(vertices.empty());
    // The first ink vertex splits the list. Red alone before it and ink alone after it means the
    // outlines of the whole label come first, so one letter's outline cannot cover its neighbour's
    // fill.
    const auto firstInk =
        std::find_if(vertices.begin(), vertices.end(), [](auto& v) { return v.color == kInk; });
    EXPECT_TRUE(std::all_of(vertices.begin(), firstInk, [](auto& v) { return v.color == kRed; }));
    EXPECT_TRUE(std::all_of(firstInk, vertices.end(), [](auto& v) { return v.color == kInk; }));
    const Box outline = BoxOf(vertices, kRed);
    const Box fill = BoxOf(vertices, kInk);
    // One outline quad for each glyph quad. This also catches a label drawn without any fill, for
    // which the check of the ink part above would pass over an empty range.
    EXPECT_EQ(outline.vertices, fill.vertices);
    // The outline is 4 wide, so its edge lies that far outside the fill; the 1.5 allows for both
    // edges being rounded.
    EXPECT_NEAR(fill.min.x - outline.min.x, 4, 1.5f);
    EXPECT_NEAR(outline.max.y - fill.max.y, 4, 1.5f);
}

TEST_F(WindowUiBatchTest, BoldDrawsTheBoldFaceWhenThereIsOne) {
    engine::Font regular{engine::Font::FindFile(engine::Font::REGULAR_PATTERN)};
    engine::Font bold{engine::Font::FindFile(engine::Font::BOLD_PATTERN)};
    // The fixture's atlas is left aside here: one atlas gets both faces and the other only the
    // regular one, and the two batches draw the same label.
    engine::render::GlyphAtlas both{regular, bold};
    engine::render::UiBatch twoFaces{both};
    engine::render::GlyphAtlas one{regular};
    engine::render::UiBatch oneFace{one};
    engine::ui::Text& label = Label(Place("Title", nullptr, {0, 100}, {1080, 200}), u"Word Duel", 80, kInk);
    std::map<std::pair<bool, bool>, float> widths;  // (two faces, bold) -> width
    for (const bool asBold : {false, true}) {
        label.SetBold(asBold);
        twoFaces.Build(scene, 1.0f);
        oneFace.Build(scene, 1.0f);
        widths[{true, asBold}] = BoxOf(twoFaces.Vertices(), kInk).Size().x;
        widths[{false, asBold}] = BoxOf(oneFace.Vertices(), kInk).Size().x;
    }
    // The inner parentheses are needed: the preprocessor would take the comma inside the braces as
    // the end of the macro's argument.
    EXPECT_GT((widths[{true, true}]), (widths[{true, false}]) * 1.08f);
    // Exact equality is meant, since both builds use the same glyphs of the same face at the same
    // places.
    EXPECT_EQ((widths[{false, true}]), (widths[{false, false}]))
        << "a font without a bold face draws its own";
}

TEST_F(WindowUiBatchTest, ScaleAndRotationMoveASubtreeAboutItsPivot) {
    engine::Object& panel = Place("Panel", nullptr, {200, 400}, {400, 200});  // pivot at its top-left
    Image(panel, kBlue);
    Image(Place("Inner", &panel, {100, 50}, {200, 100}), kRed);
    // Moving the pivot to the centre and the anchored position to (200 + 200, 400 + 100) leaves
    // the rect where it was, but scale and rotation now work about the middle.
    panel.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.5f});
    panel.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({400, 500});  // centre (400, 500)

    panel.SetLocalScale({0.5f, 0.5f, 1});
    Box outer = Build(kBlue);
    Box inner = BoxOf(batch.Vertices(), kRed);
    // Half of 400 by 200 about (400, 500) spans 300 to 500 and 450 to 550. The inner rect, from
    // (300, 450) to (500, 550) on the canvas, shrinks about the panel's pivot and not its own: its
    // corner, 100 and 50 from the centre, ends 50 and 25 from it. Halves are exact in floats, so
    // == works.
    EXPECT_EQ(outer.min, glm::vec2(300, 450));
    EXPECT_EQ(outer.max, glm::vec2(500, 550));
    EXPECT_EQ(inner.min, glm::vec2(350, 475));
    EXPECT_EQ(inner.max, glm::vec2(450, 525));

    // A quarter turn counterclockwise as seen: the wide panel stands tall about the same centre,
    // and a mark at its top right corner goes to its top left.
    Image(Place("Mark", &panel, {380, 0}, {20, 20}), kGreen);
    panel.SetLocalScale({1, 1, 1});
    panel.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    outer = Build(kBlue);
    // The sides swap: half the height, 100, now reaches sideways from 400, and half the width,
    // 200, up and down from 500. The sine and cosine of a quarter turn are not exact in floats,
    // hence the small slack.
    EXPECT_NEAR(outer.min.x, 300, 1e-3f);
    EXPECT_NEAR(outer.max.x, 500, 1e-3f);
    EXPECT_NEAR(outer.min.y, 300, 1e-3f);
    EXPECT_NEAR(outer.max.y, 700, 1e-3f);
    const Box mark = BoxOf(batch.Vertices(), kGreen);
    // The mark's centre starts at (590, 410), which is (190, -90) from the pivot. Counterclockwise
    // as seen, with y downward, that becomes (-90, -190), so it lands on (310, 310). A turn the
    // other way would put it at (490, 690).
    EXPECT_NEAR(mark.Center().x, 310, 1e-3f);
    EXPECT_NEAR(mark.Center().y, 310, 1e-3f);
}

TEST_F(WindowUiBatchTest, TextUnderAnEvenScaleIsDrawnAtItsScaledSizeOnWholePixels) {
    engine::Object& panel = Place("Popup", nullptr, {0, 0}, {1080, 400});
    Label(Place("Title", &panel, {0, 0}, {1080, 400}), u"Wave", 100, kInk);
    const Box full = Build(kInk);
    // The rect and its pivot start at the canvas origin, so sizes and positions are multiplied by
    // 0.8 alike: a centre at 540 moves to 432.
    panel.SetLocalScale({0.8f, 0.8f, 1});
    batch.Build(scene, 1.0f);
    const std::vector<Box> glyphs = Quads(batch.Vertices(), kInk);
    const Box scaled = BoxOf(batch.Vertices(), kInk);
    // The pivot is the top-left corner.
    EXPECT_NEAR(scaled.Size().x, full.Size().x * 0.8f, 4);
    EXPECT_NEAR(scaled.Center().x, full.Center().x * 0.8f, 3);
    EXPECT_NEAR(scaled.Center().y, full.Center().y * 0.8f, 3);
    for (const Box& glyph : glyphs) {
        // At scale 1 a canvas unit is a shown pixel, so whole coordinates mean whole pixels. Quads
        // merely stretched by 0.8 would mostly end between pixels and blur.
        EXPECT_EQ(glyph.min, glm::round(glyph.min)) << "glyphs sit on whole pixels";
        EXPECT_EQ(glyph.max, glm::round(glyph.max));
    }
}

TEST_F(WindowUiBatchTest, GroupAlphaFadesEverythingBelowIt) {
    engine::Object& popup = Place("Popup", nullptr, {0, 0}, {1080, 1920});
    Image(popup, kBlue);
    engine::Object& body = Place("Body", &popup, {100, 100}, {800, 800});
    Label(body, u"Hi", 60, kInk);
    auto& outer = popup.AddComponent<engine::ui::CanvasGroup>();
    auto& inner = body.AddComponent<engine::ui::CanvasGroup>();
    // The panel is under the outer group only and gets 0.5. The text is under both, and their
    // alphas multiply to 0.25.
    outer.SetAlpha(0.5f);
    inner.SetAlpha(0.5f);
    batch.Build(scene, 1.0f);
    int panel = 0, text = 0;
    for (const UiVertex& v : batch.Vertices()) {
        // The comparison counts as 0 or 1. Exact equality works because 0.5 and 0.25 have exact
        // float values.
        panel += v.color == glm::vec4(0, 0, 1, 0.5f);
        text += v.color == glm::vec4(glm::vec3(kInk), 0.25f);
    }
    EXPECT_EQ(panel, 6);
    EXPECT_EQ(text, 12);
    outer.SetAlpha(0);
    batch.Build(scene, 1.0f);
    // At zero alpha the quads are left out altogether, not drawn fully transparent.
    EXPECT_TRUE(batch.Vertices().empty());
    // Its alpha is still 0 here, so the panel's return at full blue shows that the disabled
    // group's value is ignored.
    outer.SetEnabled(false);  // a disabled group fades nothing
    batch.Build(scene, 1.0f);
    EXPECT_EQ(BoxOf(batch.Vertices(), kBlue).vertices, 6);
}

TEST_F(WindowUiBatchTest, ClipsScaleAndFadeAPopupIn) {
    engine::Object& popup = Place("Popup", nullptr, {240, 760}, {600, 400});
    popup.GetComponent<engine::ui::RectTransform>()->SetPivot({0.5f, 0.5f});
    // The centre of the rect from (240, 760) with size 600 by 400, so the clip's scale grows the
    // popup from its middle.
    popup.GetComponent<engine::ui::RectTransform>()->SetAnchoredPosition({540, 960});
    Image(popup, kBlue);
    popup.AddComponent<engine::ui::CanvasGroup>();
    auto& animator = popup.AddComponent<engine::Animator>();
    animator.SetController(std::make_shared<const engine::AnimatorController>(
        engine::AnimatorController::FromJson(nlohmann::json::parse(R"({"initial": "Hidden", "states": [
            { "name": "Hidden", "clip": [ { "property": "groupAlpha", "value": 0 } ] },
            { "name": "Open", "clip": [
                { "property": "scale", "keys": [[0, [0.5, 0.5, 1]], [0.4, [1, 1, 1]]] },
                { "property": "groupAlpha", "keys": [[0, 0], [0.4, 1]] } ] } ],
            "transitions": [ { "from": "Hidden", "to": "Open", "trigger": "open" } ] })"),
                                             "Animations/Popup.json")));
    // The group's own alpha is never set in this test, so it takes a step in the initial state for
    // the clip to write the zero that hides the popup.
    scene.Step(0.1f);
    batch.Build(scene, 1.0f);
    EXPECT_TRUE(batch.Vertices().empty()) << "hidden by its group's alpha";

    animator.SetTrigger("open");
    // Steps until the trigger has taken effect, three frames at most, so a transition that never
    // comes fails the assertion below instead of looping forever.
    for (int frame = 0; frame < 3 && animator.CurrentState() != "Open"; ++frame) scene.Step(0.1f);
    ASSERT_EQ(animator.CurrentState(), "Open");
    // The keys span 0.4 s, so 0.2 s gives a scale of 0.75 and an alpha of 0.5. The top left corner
    // is then at (540 - 225, 960 - 150) = (315, 810). Stepping further here would change all three
    // expected values.
    scene.Step(0.2f);  // halfway through the clip
    batch.Build(scene, 1.0f);
    ASSERT_EQ(batch.Vertices().size(), 6u);
    const UiVertex& corner = batch.Vertices()[0];
    EXPECT_NEAR(corner.color.a, 0.5f, 0.01f);
    EXPECT_NEAR(corner.position.x, 540 - 300 * 0.75f, 0.5f);
    EXPECT_NEAR(corner.position.y, 960 - 200 * 0.75f, 0.5f);
}

TEST_F(WindowUiBatchTest, HeldButtonDrawsSmallerAndDarkerAboutItsCentre) {
    engine::Object& object = Place("Play", nullptr, {340, 900}, {400, 120});
    Image(object, glm::vec4(1, 0.8f, 0.4f, 1));
    auto& button = object.AddComponent<engine::ui::Button>();
    Label(Place("Label", &object, {0, 0}, {400, 120}), u"Play", 60, kInk);
    // Measured before the press, to compare with the label's width while the button is held.
    const Box label = Build(kInk);

    engine::ui::Pointer::Down(scene, {540, 960});
    ASSERT_TRUE(button.IsHeld());
    // The image's red, green and blue times 0.85; its alpha stays 1.
    const glm::vec4 shaded{0.85f, 0.68f, 0.34f, 1};
    const Box held = Build(shaded);
    // Held, the button is drawn at 0.95 about (540, 960): the left edge moves from 340 to 350 and
    // the bottom from 1020 to 1017.
    EXPECT_NEAR(held.min.x, 540 - 200 * 0.95f, 1e-3f);
    EXPECT_NEAR(held.max.y, 960 + 60 * 0.95f, 1e-3f);
    const Box heldLabel = BoxOf(batch.Vertices(), kInk);
    EXPECT_GT(heldLabel.vertices, 0) << "the label keeps its colour";
    EXPECT_LT(heldLabel.Size().x, label.Size().x);

    engine::ui::Pointer::Up(scene, {540, 960});
    EXPECT_FALSE(button.IsHeld());
    // Looking for the unshaded colour checks both things at once: if the shade stayed after the
    // release, no vertex would match and the box would be empty.
    EXPECT_EQ(Build(glm::vec4(1, 0.8f, 0.4f, 1)).min, glm::vec2(340, 900));
}

TEST_F(WindowUiBatchTest, RoundedShapesCoverTheirRectAndTheirShadowItsMargin) {
    // Small enough to be drawn whole by its distance (a large shape's middle is drawn flat).
    engine::ui::Image& card = Image(Place("Card", nullptr, {100, 200}, {160, 80}), kBlue);
    card.SetCornerRadius(24);
    card.SetOutline({3, kRed});
    card.SetShadow({{0, 10}, 16, glm::vec4(0, 0, 0, 0.5f)});
    Image(Place("Plain", nullptr, {600, 200}, {100, 100}), kGreen);
    batch.Build(scene, 1.0f);
    const auto& vertices = batch.Vertices();
    // Three quads of six. The card's outline adds none, since its width and colour travel in the
    // vertices of the shape itself.
    ASSERT_EQ(vertices.size(), 18u) << "shadow, shape and plain rectangle: one list";

    const glm::vec4 shadowColor{0, 0, 0, 0.5f};
    const Box shadow = BoxOf(vertices, shadowColor);
    EXPECT_EQ(shadow.vertices, 6);
    // The shadow's rect is the card's moved down by 10, from (100, 210) to (260, 290), then
    // widened by the blur of 16 and one pixel more on each side.
    EXPECT_EQ(shadow.min, glm::vec2(100 - 17, 210 - 17));  // blur and one shown pixel
    EXPECT_EQ(shadow.max, glm::vec2(260 + 17, 290 + 17));
    const Box shape = BoxOf(vertices, kBlue);
    // The card's rect, one pixel larger on each side, leaves room for the soft edge that lies
    // outside the shape.
    EXPECT_EQ(shape.min, glm::vec2(99, 199));
    EXPECT_EQ(shape.max, glm::vec2(261, 281));
    for (const UiVertex& v : vertices) {
        if (v.color == shadowColor) {
            EXPECT_EQ(v.style, glm::vec3(0, UiVertex::SHAPE, 1));
            // Half width, half height, corner radius and blur; the card's own quad below has the
            // same first three values and a blur of 0. The half sizes are those of the rect, not
            // of the widened quad.
            EXPECT_EQ(v.shape, glm::vec4(80, 40, 24, 16));
            EXPECT_EQ(v.uv, v.position - glm::vec2(180, 250)) << "the point from the shadow's centre";
        } else if (v.color == kBlue) {
            EXPECT_EQ(v.style, glm::vec3(3, UiVertex::SHAPE, 1));
            EXPECT_EQ(v.outline, kRed);
            EXPECT_EQ(v.shape, glm::vec4(80, 40, 24, 0));
            EXPECT_EQ(v.uv, v.position - glm::vec2(180, 240)) << "the point from the centre";
        } else {
            EXPECT_EQ(v.style.y, UiVertex::GLYPH) << "a plain rectangle stays the cheap kind";
        }
    }
    const auto firstOf = [&](const glm::vec4& color) {
        return std::find_if(vertices.begin(), vertices.end(), [&](auto& v) { return v.color == color; });
    };
    EXPECT_LT(firstOf(shadowColor), firstOf(kBlue)) << "the shadow before its shape";
    // The shadow and the card are of one kind and share a draw; the plain rectangle, of the glyph
    // kind, takes the second.
    EXPECT_EQ(batch.Draws().size(), 2u);

    // The shorter side is 80, so a radius of 500 must come down to 40.
    card.SetCornerRadius(500);
    batch.Build(scene, 1.0f);
    EXPECT_EQ(BoxOf(batch.Vertices(), kBlue).vertices, 6);
    for (const UiVertex& v : batch.Vertices()) {
        if (v.color == kBlue) {
            EXPECT_EQ(v.shape.z, 40) << "no rounder than half its shorter side";
        }
    }
}

TEST_F(WindowUiBatchTest, LargeShapesDrawTheirMiddleFlat) {
    engine::ui::Image& panel = Image(Place("Popup", nullptr, {140, 460}, {800, 1000}), kBlue);
    panel.SetCornerRadius(40);
    batch.Build(scene, 1.0f);
    int ring = 0, flat = 0;
    for (const UiVertex& v : batch.Vertices()) {
        // The kind is stored in a float of the vertex, so it is cast back before it is compared;
        // the result counts as 0 or 1.
        ring += static_cast<int>(v.style.y) == UiVertex::SHAPE;
        flat += static_cast<int>(v.style.y) == UiVertex::GLYPH;
    }
    EXPECT_EQ(ring, 24) << "four strips along the edge";
    EXPECT_EQ(flat, 6);
    const std::vector<Box> quads = Quads(batch.Vertices(), kBlue);
    // The flat middle is the last of the five quads. It is inset by 42, just past the corner
    // radius of 40, so no part of a rounded corner falls inside it.
    const Box& middle = quads.back();
    EXPECT_EQ(middle.min, glm::vec2(140 + 42, 460 + 42));
    EXPECT_EQ(middle.max, glm::vec2(940 - 42, 1460 - 42));
    float area = 0;
    // The shape is 800 by 1000 with a pixel added around it. An overlap would raise the sum and
    // blend a translucent panel twice there, and a gap would lower it.
    for (const Box& quad : quads) area += quad.Size().x * quad.Size().y;
    EXPECT_FLOAT_EQ(area, 802 * 1002) << "strips and middle cover the shape once, a pixel beyond it";
}

TEST_F(WindowUiBatchTest, GraphicsOfOneKindGatherIntoOneDrawUnlessOverlapsKeepThemApart) {
    // Ten rounded keys with their letters: every shape, then every letter.
    for (int i = 0; i < 10; ++i) {
        // Keys are 60 wide and 70 apart, so neither the keys nor their one-pixel margins touch.
        // That is what lets the shapes of later keys move ahead of earlier letters without
        // changing the picture.
        engine::Object& key = Place("Key", nullptr, {20.0f + 70 * i, 1000}, {60, 80});
        Image(key, kBlue).SetCornerRadius(16);
        Label(Place("Label", &key, {0, 0}, {60, 80}), u"a", 60, kInk);
    }
    batch.Build(scene, 1.0f);
    ASSERT_EQ(batch.Draws().size(), 2u);
    EXPECT_EQ(batch.Draws()[0].kind, UiVertex::SHAPE);
    // Ten keys of six vertices in a single draw.
    EXPECT_EQ(batch.Draws()[0].count, 60u);
    EXPECT_EQ(batch.Draws()[1].kind, UiVertex::GLYPH);

    // A panel drawn later over the first key's letter must cover it: it cannot join the keys' draw.
    Image(Place("Cover", nullptr, {0, 980}, {100, 60}), kRed).SetCornerRadius(10);
    batch.Build(scene, 1.0f);
    // The cover spans (0, 980) to (100, 1040) and meets the first key at (20, 1000) to (80, 1080).
    // Joined to the first draw it would end up under that key's letter, so it needs a third one.
    ASSERT_EQ(batch.Draws().size(), 3u);
    EXPECT_EQ(batch.Draws()[2].kind, UiVertex::SHAPE);
    EXPECT_EQ(batch.Vertices().back().color, kRed);
}

TEST_F(WindowUiBatchTest, RadialFillDrawsTheSectorFromTwelveOClockClockwise) {
    struct Case {
        float fill;
        Box expected;  // the sector's bounds in a square from (100, 100) to (300, 300)
    };
    // The first two cases have the same bounds, as an eighth of a turn already reaches the top
    // right corner; only the area tells them apart. At 0.125 it is the triangle with corners (200,
    // 200), (200, 100) and (300, 100), which is 5000, or an eighth of 40000.
    for (const Case& c : {Case{0.125f, {{200, 100}, {300, 200}}}, Case{0.25f, {{200, 100}, {300, 200}}},
                          Case{0.5f, {{200, 100}, {300, 300}}}, Case{0.875f, {{100, 100}, {300, 300}}}}) {
        SCOPED_TRACE(testing::Message() << "fill " << c.fill);
        engine::Object& object = Place("Timer", nullptr, {100, 100}, {200, 200});
        engine::ui::Image& image = Image(object, kGreen);
        image.SetFillMethod(engine::ui::FillMethod::Radial);
        image.SetFillAmount(c.fill);
        batch.Build(scene, 1.0f);
        scene.DestroyImmediate(object);
        const auto& vertices = batch.Vertices();
        const Box box = BoxOf(vertices, kGreen);
        EXPECT_NEAR(box.min.x, c.expected.min.x, 1e-3f);
        EXPECT_NEAR(box.min.y, c.expected.min.y, 1e-3f);
        EXPECT_NEAR(box.max.x, c.expected.max.x, 1e-3f);
        EXPECT_NEAR(box.max.y, c.expected.max.y, 1e-3f);
        float area = 0;
        // A sector is a run of separate triangles, so the list is read in threes. Half the
        // absolute cross product is a triangle's area whichever way it winds.
        for (std::size_t i = 0; i + 3 <= vertices.size(); i += 3) {
            const glm::vec2 a = vertices[i + 1].position - vertices[i].position;
            const glm::vec2 b = vertices[i + 2].position - vertices[i].position;
            area += std::abs(a.x * b.y - a.y * b.x) / 2;
        }
        // Angle and area agree only where the sector ends at a corner or the middle of a side. At
        // a fill of 1/16, for example, the area would be about 2071 and not 2500, so other fills
        // cannot be added to the cases with this check.
        EXPECT_NEAR(area, c.fill * 200 * 200, 1) << "at these fills the sector is that share of the square";
    }
}

TEST_F(WindowUiBatchTest, FocusedFieldShowsABlinkingCaretInRealTimeAndUnderlinesAComposition) {
    engine::Object& object = Place("Name", nullptr, {100, 100}, {600, 100});
    Image(object, kBlue);
    auto& field = object.AddComponent<engine::ui::InputField>();
    engine::ui::Text& label = Label(Place("Text", &object, {0, 0}, {600, 100}), u"", 48, kInk);
    // Left alignment puts the caret of the empty text at the rect's left edge, which the check for
    // x near 100 relies on.
    label.SetAlignment(engine::ui::HorizontalAlignment::Left, engine::ui::VerticalAlignment::Middle);
    field.SetTextComponent(label);
    EXPECT_EQ(Build(kInk).vertices, 0) << "no caret without the focus";

    field.Select();
    const Box caret = Build(kInk);
    // The caret takes the label's colour, so it is counted among the ink quads; with no text it is
    // the only one.
    ASSERT_EQ(caret.vertices, 6) << "an empty focused field shows its caret";
    EXPECT_NEAR(caret.min.x, 100, 1);
    EXPECT_GT(caret.Size().y, 40);

    field.Type(u"Ив");
    // The comma operator builds first and then hands over the fresh vertices. The caret comes
    // after the letters, so it is the last quad.
    std::vector<Box> quads = Quads((batch.Build(scene, 1.0f), batch.Vertices()), kInk);
    ASSERT_EQ(quads.size(), 3u);
    EXPECT_GE(quads[2].min.x, quads[1].max.x - 2) << "after the last letter";

    // With game time stopped, only real time can move the blink. The caret is off 0.6 s after the
    // typing and on again at 1.1 s, as a period of one second gives.
    engine::Time::SetTimeScale(0);  // game time stands still; the caret blinks on
    scene.Step(0.3f);
    scene.Step(0.3f);
    batch.Build(scene, 1.0f);
    EXPECT_EQ(Quads(batch.Vertices(), kInk).size(), 2u) << "off for the second half of its period";
    scene.Step(0.3f);
    scene.Step(0.2f);
    batch.Build(scene, 1.0f);
    EXPECT_EQ(Quads(batch.Vertices(), kInk).size(), 3u);

    field.SetComposition(u"ан");
    // The composed letters are shown in the label but are not yet part of the field's own text.
    EXPECT_EQ(label.GetText(), u"Иван");
    EXPECT_EQ(field.GetText(), u"Ив");
    quads = Quads((batch.Build(scene, 1.0f), batch.Vertices()), kInk);
    ASSERT_EQ(quads.size(), 6u) << "four letters, the line under two of them, the caret";
    // Quads 0 to 3 are the letters, 4 is the underline and 5 the caret. The line has to run from
    // the third letter to the end of the fourth, the two still being composed.
    EXPECT_NEAR(quads[4].min.x, quads[2].min.x, 4);
    EXPECT_GE(quads[4].max.x, quads[3].max.x - 4);
    EXPECT_GT(quads[4].min.y, quads[3].max.y - 2) << "under the letters";
}

TEST_F(WindowUiBatchTest, WrappedTextEndsItsLinesWhereItsScriptAllows) {
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        std::vector<int> rows;  // glyphs per row, top to bottom
    };
    // At 60 px an ideograph is about 60 px wide: six go in the rect, with no space between any two.
    // An Arabic name keeps its words whole, one a line when two do not fit; each word of eight
    // letters is six glyphs, its lam and alef joined twice into one.
    const Case cases[] = {
        {"ideographs", u"\u6625\u7720\u4E0D\u89C9\u6653\u5904\u5904\u95FB\u557C\u9E1F", 400, {6, 4}},
        {"Arabic words",
         u"\u0633\u0644\u0627\u0645\u0633\u0644\u0627\u0645 \u0633\u0644\u0627\u0645\u0633\u0644\u0627\u0645",
         260,
         {6, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& object = Place("Label", nullptr, {100, 100}, {c.width, 600});
        Label(object, c.text, 60, kInk);
        batch.Build(scene, 1.0f);
        scene.DestroyImmediate(object);
        const std::vector<Box> glyphs = Quads(batch.Vertices(), kInk);
        // The tolerance is wider than for Latin text, since the bottoms of Arabic letters in one
        // row lie at more varied depths.
        EXPECT_EQ(GlyphsPerRow(glyphs, 30), c.rows);
        // Within the rect, but for the tails of letters that reach past their advance.
        for (const Box& glyph : glyphs) {
            EXPECT_GE(glyph.min.x, 100 - 15);
            EXPECT_LE(glyph.max.x, 100 + c.width + 15);
        }
    }
}

TEST_F(WindowUiBatchTest, ColourEmojiKeepTheirColoursAmongTintedLetters) {
    engine::render::UiSprites sprites;
    // The batch is given a pointer to the sprites, so they are declared first and outlive it. The
    // fixture's own batch is made without sprites and is not used here.
    engine::render::UiBatch withSprites{atlas, &sprites};
    const engine::ui::Color faded{0.8f, 0.1f, 0.1f, 0.5f};
    Label(Place("Name", nullptr, {100, 100}, {600, 100}), u"Zo\U0001F600", 60, faded)
        .SetAlignment(engine::ui::HorizontalAlignment::Left, engine::ui::VerticalAlignment::Middle);
    withSprites.Build(scene, 1.0f);
    const std::vector<Box> letters = Quads(withSprites.Vertices(), faded);
    ASSERT_EQ(letters.size(), 2u) << "the letters in the label's colour";
    std::vector<UiVertex> picture;
    for (const UiVertex& vertex : withSprites.Vertices())
        if (static_cast<int>(vertex.style.y) == UiVertex::SPRITE)
            picture.push_back(vertex);
    ASSERT_EQ(picture.size(), 6u) << "the emoji, one sprite quad";
    Box emoji;
    for (const UiVertex& vertex : picture) {
        // Its own colours, faded as the label is.
        EXPECT_TRUE(Same(vertex.color, glm::vec4(1, 1, 1, 0.5f)));
        emoji.min = glm::min(emoji.min, vertex.position);
        emoji.max = glm::max(emoji.max, vertex.position);
    }
    EXPECT_GE(emoji.min.x, letters[1].max.x - 2) << "after the letters";
    // The picture is about as tall as the font size and is centred close to the letters, so it
    // sits in the line like a glyph.
    EXPECT_NEAR(emoji.Size().y, 60, 20);
    EXPECT_NEAR(emoji.Center().y, letters[0].Center().y, 15);
    EXPECT_EQ(sprites.SpriteCount(), 1u);
    withSprites.Build(scene, 1.0f);
    // The second build finds the picture already there; a count of 2 would mean that sprites pile
    // up with each build.
    EXPECT_EQ(sprites.SpriteCount(), 1u) << "rendered once";
}

TEST_F(WindowUiBatchTest, ACaretFollowsTheDirectionOfTheNameTyped) {
    engine::Object& object = Place("Name", nullptr, {100, 100}, {600, 100});
    auto& field = object.AddComponent<engine::ui::InputField>();
    engine::ui::Text& label = Label(Place("Text", &object, {0, 0}, {600, 100}), u"", 48, kInk);
    field.SetTextComponent(label);
    field.Select();
    struct Case {
        const char* what;
        std::u16string typed;
        bool caretLeft;  // after the last letter typed, which a right-to-left name shows leftmost
    };
    // The first letter with a direction sets that of the whole line. Hebrew then Latin is a
    // right-to-left line, so its end is at the left; Latin then Arabic runs left to right, so the
    // caret goes to the far right although the last Arabic letter stands at the left of its word.
    const Case cases[] = {
        {"Latin", u"Ada", false},
        {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD", true},
        {"Hebrew, then Latin", u"\u05E9\u05DC\u05D5\u05DD Bob", true},
        {"Latin, then Arabic", u"Bob \u0633\u0644\u0645\u0649", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        field.SetText(c.typed);  // an edit: the caret shows steadily for a moment
        const std::vector<Box> quads = Quads((batch.Build(scene, 1.0f), batch.Vertices()), kInk);
        ASSERT_GE(quads.size(), 3u);
        // The caret is the thin quad drawn last; the rest are the glyphs.
        const Box& caret = quads.back();
        // Guards the assumption that the last quad is the caret: a glyph at this size would be
        // wider than 6.
        ASSERT_LT(caret.Size().x, 6);
        float left = 1e9f, right = -1e9f;
        for (std::size_t i = 0; i + 1 < quads.size(); ++i) {
            left = std::min(left, quads[i].min.x);
            right = std::max(right, quads[i].max.x);
        }
        if (c.caretLeft)
            EXPECT_LE(caret.max.x, left + 2);
        else
            EXPECT_GE(caret.min.x, right - 2);
    }
}

TEST_F(WindowUiBatchTest, AnOutlinedLabelOutlinesItsEmojiToo) {
    engine::render::UiSprites sprites;
    engine::render::UiBatch withSprites{atlas, &sprites};
    engine::ui::Text& label = Label(Place("Name", nullptr, {100, 100}, {600, 100}), u"\U0001F600", 60, kInk);
    label.SetOutline({4, kRed});
    withSprites.Build(scene, 1.0f);
    const std::vector<Box> outline = Quads(withSprites.Vertices(), kRed);
    ASSERT_EQ(outline.size(), 1u) << "the emoji's shape, grown, in the outline's colour";
    Box emoji;
    // The starting values are the far ends of the search: one past the last vertex for the first
    // sprite, and 0 for the last outline vertex.
    std::size_t firstSprite = withSprites.Vertices().size(), lastOutline = 0;
    for (std::size_t i = 0; i < withSprites.Vertices().size(); ++i) {
        const UiVertex& vertex = withSprites.Vertices()[i];
        if (static_cast<int>(vertex.style.y) == UiVertex::SPRITE) {
            firstSprite = std::min(firstSprite, i);
            emoji.min = glm::min(emoji.min, vertex.position);
            emoji.max = glm::max(emoji.max, vertex.position);
        } else if (Same(vertex.color, kRed)) {
            lastOutline = i;
        }
    }
    EXPECT_LT(lastOutline, firstSprite) << "under the picture";
    // The outline is 4 wide; asking for more than 2 on each of the four sides leaves room for
    // rounding but fails if the shape is only shifted or not grown.
    EXPECT_LT(outline[0].min.x, emoji.min.x - 2);
    EXPECT_GT(outline[0].max.x, emoji.max.x + 2);
    EXPECT_LT(outline[0].min.y, emoji.min.y - 2);
    EXPECT_GT(outline[0].max.y, emoji.max.y + 2);
}

TEST_F(WindowUiBatchTest, ALongNameInAnyScriptIsCutToItsLabelBeforeItIsShaped) {
    // Adds whole pieces until a million UTF-16 units are reached, so no surrogate pair or letter
    // with its marks is split at the end. An emoji takes two units, which makes half a million of
    // them.
    const auto repeat = [](const std::u16string& piece) {
        std::u16string text;
        while (text.size() < 1'000'000) text += piece;
        return text;
    };
    struct Case {
        const char* what;
        std::u16string name;
    };
    const Case cases[] = {
        {"Arabic", repeat(u"\u0633\u0644\u0645\u0649 ")},
        {"ideographs", repeat(u"\u738B\u5C0F\u660E")},
        {"emoji", repeat(u"\U0001F600")},
        {"Cyrillic with stacked marks", repeat(u"\u0415\u0308\u0304\u0436")},
    };
    engine::render::UiSprites sprites;
    engine::render::UiBatch withSprites{atlas, &sprites};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Object& object = Place("Name", nullptr, {100, 100}, {300, 60});
        Label(object, c.name, 40, kInk).SetSingleLine(true);
        withSprites.Build(scene, 1.0f);
        scene.DestroyImmediate(object);
        Box drawn;
        // Takes in the vertices of both kinds of graphic, whatever their colour, since emoji are
        // not drawn in the label's ink.
        for (const UiVertex& vertex : withSprites.Vertices()) {
            drawn.min = glm::min(drawn.min, vertex.position);
            drawn.max = glm::max(drawn.max, vertex.position);
            ++drawn.vertices;
        }
        // What fits in the label, the ellipsis among it: a few dozen quads, inside the rect.
        EXPECT_GT(drawn.vertices, 6 * 4);
        // Sixty quads is generous for a label 300 wide at size 40, as stacked marks add glyphs
        // without adding width, yet it is far below what the whole name would give.
        EXPECT_LT(drawn.vertices, 6 * 60);
        // The rect runs from 100 to 400; the 12 allows for strokes that reach past their letter's
        // advance.
        EXPECT_GE(drawn.min.x, 100 - 12);
        EXPECT_LE(drawn.max.x, 400 + 12);
    }
}

}  // namespace
