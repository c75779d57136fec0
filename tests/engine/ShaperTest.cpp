// Names in any script the installed fonts cover: marks sit on their letters, Arabic joins, right-to-left
// runs read in visual order, and characters the game's face lacks come from a font fontconfig finds
// (the tests install Noto, WenQuanYi Micro Hei and Noto Color Emoji). Checked on the shaped glyphs'
// places, as the UI pass draws them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/platform/Shaper.h"
#include "engine/platform/Text.h"

namespace {

using engine::Font;
using engine::PlacedGlyph;
using engine::ShapedText;
using engine::Shaper;

constexpr int SIZE = 48;

/// The ink of a placed glyph, in pixels from the pen's start on the baseline, y up.
struct Ink {
    float left = 0, right = 0, bottom = 0, top = 0;
    bool any = false;
};

Ink InkOf(const PlacedGlyph& glyph) {
    const engine::GlyphBitmap bitmap = glyph.font->RenderGlyph(glyph.index, SIZE);
    Ink ink;
    ink.any = bitmap.width > 0 && bitmap.height > 0;
    ink.left = glyph.x + static_cast<float>(bitmap.left);
    ink.right = ink.left + static_cast<float>(bitmap.width);
    ink.top = glyph.y + static_cast<float>(bitmap.top);
    ink.bottom = ink.top - static_cast<float>(bitmap.height);
    return ink;
}

class ShaperTest : public ::testing::Test {
protected:
    /// The whole text as one line, in visual order.
    std::vector<PlacedGlyph> Line(const std::u16string& text, float* width = nullptr) {
        shaper.Shape(text, SIZE, shaped);
        std::vector<PlacedGlyph> placed;
        const float w = Shaper::Arrange(shaped, 0, text.size(), placed);
        if (width)
            *width = w;
        return placed;
    }
    static std::vector<std::uint32_t> Clusters(const std::vector<PlacedGlyph>& placed) {
        std::vector<std::uint32_t> clusters;
        for (const PlacedGlyph& glyph : placed)
            if (clusters.empty() || clusters.back() != glyph.cluster)
                clusters.push_back(glyph.cluster);
        return clusters;
    }

    Font font{Font::FindFile(Font::REGULAR_PATTERN)};
    Shaper shaper{font, Font::REGULAR_PATTERN};
    ShapedText shaped;
};

TEST_F(ShaperTest, MarksSitAboveTheirCapitalAndTakeNoRoom) {
    struct Case {
        const char* what;
        std::u16string marked;  ///< a capital and its marks
        std::u16string plain;   ///< the capital alone
        int marks;              ///< how many marks stack over it
    };
    const Case cases[] = {
        {"Е with a diaeresis", u"\u0415\u0308", u"\u0415", 1},
        {"И with a breve", u"\u0418\u0306", u"\u0418", 1},
        {"Е with a diaeresis and a macron", u"\u0415\u0308\u0304", u"\u0415", 2},
        {"A with a dot below and a circumflex", u"A\u0323\u0302", u"A", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float plainWidth = 0;
        const std::vector<PlacedGlyph> plain = Line(c.plain, &plainWidth);
        ASSERT_EQ(plain.size(), 1u);
        const Ink capital = InkOf(plain[0]);
        float width = 0;
        const std::vector<PlacedGlyph> marked = Line(c.marked, &width);
        // One character: whatever glyphs draw it, they move the pen as far as the capital alone.
        EXPECT_EQ(Clusters(marked), std::vector<std::uint32_t>{0});
        EXPECT_NEAR(width, plainWidth, 0.5f);
        // Each mark (a precomposed letter holds the first) reaches higher than the last, above the
        // capital, within its width.
        float top = capital.top;
        float highest = -1e9f;
        int above = 0;
        for (const PlacedGlyph& glyph : marked) {
            const Ink ink = InkOf(glyph);
            ASSERT_TRUE(ink.any);
            EXPECT_LE(ink.left, capital.right) << "glyph " << glyph.index;
            EXPECT_GE(ink.right, capital.left) << "glyph " << glyph.index;
            highest = std::max(highest, ink.top);
            if (ink.bottom >= capital.top - 2 || ink.top > top + 2) {
                EXPECT_GT(ink.top, top) << "glyph " << glyph.index << " does not stack above the last";
                top = ink.top;
                ++above;
            }
        }
        // Marks below (the dot) count as none above.
        const int expectedAbove = c.marked.find(u'\u0323') != std::u16string::npos ? c.marks - 1 : c.marks;
        EXPECT_EQ(above, expectedAbove);
        EXPECT_GT(highest, capital.top + SIZE * 0.05f);
    }
}

TEST_F(ShaperTest, RightToLeftRunsAreInVisualOrder) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::uint32_t> clusters;  ///< of the characters, left to right
    };
    const Case cases[] = {
        {"Hebrew", u"\u05E9\u05DC\u05D5\u05DD", {3, 2, 1, 0}},
        {"Latin, then Hebrew", u"Bob \u05E9\u05DC\u05D5\u05DD", {0, 1, 2, 3, 7, 6, 5, 4}},
        {"Hebrew, then Latin: a right-to-left line",
         u"\u05E9\u05DC\u05D5\u05DD Bob",
         {5, 6, 7, 4, 3, 2, 1, 0}},
        {"Hebrew with digits, which read left to right", u"\u05D0\u05D1 12", {3, 4, 2, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlacedGlyph> placed = Line(c.text);
        EXPECT_EQ(Clusters(placed), c.clusters);
        for (std::size_t i = 1; i < placed.size(); ++i)
            EXPECT_GE(placed[i].x, placed[i - 1].x) << "glyphs go left to right as drawn";
    }
}

TEST_F(ShaperTest, ArabicJoinsItsLettersRightToLeft) {
    // Salaam: seen, lam, alef, meem. Joined, the letters take their contextual forms, not the ones
    // they have alone, and the first letter is drawn rightmost.
    const std::u16string word = u"\u0633\u0644\u0627\u0645";
    const std::vector<PlacedGlyph> placed = Line(word);
    ASSERT_FALSE(placed.empty());
    int joined = 0;
    for (const PlacedGlyph& glyph : placed) {
        ASSERT_NE(glyph.index, 0u) << "a box instead of a letter";
        const char32_t letter = word[glyph.cluster];
        joined += glyph.index != glyph.font->GlyphIndex(letter);
    }
    EXPECT_GE(joined, 2);
    const auto rightmost = std::max_element(
        placed.begin(), placed.end(), [](const PlacedGlyph& a, const PlacedGlyph& b) { return a.x < b.x; });
    EXPECT_EQ(rightmost->cluster, 0u);
}

TEST_F(ShaperTest, ScriptsTheFaceLacksComeFromAFontThatHasThem) {
    struct Case {
        const char* what;
        std::u16string text;
        int characters;
    };
    const Case cases[] = {
        {"Chinese", u"\u4F60\u597D", 2},
        {"Japanese kana", u"\u3072\u3089\u304C\u306A", 4},
        {"Devanagari, with a conjunct and vowel signs", u"\u0928\u092E\u0938\u094D\u0924\u0947", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(font.Has(c.text[0])) << "the game's face has it already: no test of the fallback";
        float width = 0;
        const std::vector<PlacedGlyph> placed = Line(c.text, &width);
        ASSERT_FALSE(placed.empty());
        for (const PlacedGlyph& glyph : placed) {
            EXPECT_NE(glyph.font, &font);
            EXPECT_NE(glyph.index, 0u) << glyph.font->File();
            EXPECT_FALSE(glyph.font->IsColor()) << glyph.font->File();
        }
        EXPECT_GT(width, SIZE * 0.3f * static_cast<float>(c.characters));
    }
    // Latin beside them stays in the game's face.
    const std::vector<PlacedGlyph> mixed = Line(u"Li \u4F60");
    ASSERT_EQ(mixed.size(), 4u);
    EXPECT_EQ(mixed[0].font, &font);
    EXPECT_EQ(mixed[1].font, &font);
    EXPECT_NE(mixed[3].font, &font);
}

TEST_F(ShaperTest, ColourEmojiAreColourBitmapsAndSequencesAreOneGlyph) {
    struct Case {
        const char* what;
        std::u16string text;
    };
    const Case cases[] = {
        {"a face", u"\U0001F600"},
        {"a thumb with a skin tone", u"\U0001F44D\U0001F3FD"},
        {"a woman astronaut, joined by a ZWJ", u"\U0001F469\u200D\U0001F680"},
        {"a flag", u"\U0001F1FA\U0001F1E6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<PlacedGlyph> placed = Line(c.text);
        ASSERT_EQ(placed.size(), 1u);
        // Even where the game's face has a glyph of its own (it has a plain smiley), the picture.
        EXPECT_TRUE(placed[0].font->IsColor()) << placed[0].font->File();
        const engine::GlyphBitmap bitmap = placed[0].font->RenderGlyph(placed[0].index, SIZE);
        ASSERT_TRUE(bitmap.color);
        EXPECT_NEAR(bitmap.height, SIZE, SIZE * 0.35f);
        ASSERT_EQ(bitmap.pixels.size(), static_cast<std::size_t>(bitmap.width) * bitmap.height * 4);
        // Opaque, and not grey: colour of its own.
        bool opaque = false, coloured = false;
        for (std::size_t i = 0; i < bitmap.pixels.size(); i += 4) {
            const auto* p = &bitmap.pixels[i];
            opaque |= p[3] > 250;
            coloured |= std::abs(p[0] - p[2]) > 60 || std::abs(p[1] - p[2]) > 60;
            EXPECT_LE(std::max({p[0], p[1], p[2]}), p[3]) << "premultiplied";
        }
        EXPECT_TRUE(opaque);
        EXPECT_TRUE(coloured);
    }
}

TEST(LineBreaksTest, LinesMayEndAfterSpacesHyphensAndBetweenIdeographs) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<std::size_t> soft;  ///< every place a line may end, the text's end last
        std::vector<std::size_t> hard;
    };
    const Case cases[] = {
        {"words", u"Next battle now", {5, 12, 15}, {}},
        {"a hyphen", u"well-known", {5, 10}, {}},
        {"ideographs", u"\u4F60\u597D\u4E16", {1, 2, 3}, {}},
        {"a line break", u"one\ntwo", {7}, {4}},
        {"no break inside a word with marks", u"\u0415\u0308\u0436", {3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::size_t> soft, hard;
        for (const engine::text::LineBreak& place : engine::text::LineBreaks(c.text))
            (place.hard ? hard : soft).push_back(place.offset);
        EXPECT_EQ(soft, c.soft);
        EXPECT_EQ(hard, c.hard);
    }
}

}  // namespace
