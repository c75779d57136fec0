// What a label shows of a text too long for it: whole characters from the kept end and an ellipsis,
// found by measuring only what could be shown. A measure of ten units a code point (accents none)
// makes every cut exact.

#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "engine/render/LabelCut.h"

namespace {

using engine::render::CutKeeps;
using engine::render::CutToLabel;
using engine::render::MAX_SHOWN_UNITS;

class LabelCutTest : public ::testing::Test {
protected:
    // Widths are plain sums here, since the second callable, asked about two points together, adds
    // nothing. U+0300 to U+036F measure zero, so an accent takes no room beyond its letter's.
    engine::render::TextMeasure measure{[this](char32_t point) {
                                            ++measured;
                                            return point >= 0x300 && point < 0x370 ? 0.0f : 10.0f;
                                        },
                                        [](char32_t, char32_t) { return 0.0f; }};
    // Counts calls, so a point measured twice counts twice. Each test gets a fresh fixture, but
    // the cases within one test share this count.
    std::size_t measured = 0;
};

TEST_F(LabelCutTest, ShowsWholeCharactersBesideAnEllipsis) {
    // Two regional indicators make one flag: four UTF-16 units, 20 wide by this measure.
    const std::u16string flag = u"\U0001F1F7\U0001F1FA";
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        CutKeeps keeps;
        std::u16string shown;
    };
    // The ellipsis takes its 10 first: ten letters in 50 leave 40, so four are shown. In 25 one
    // accented letter fits the remaining 15, where a second would need 20. A text exactly as wide
    // as the label comes back whole, its line break unchanged.
    const Case cases[] = {
        {"a text that fits", u"Tester", 60, CutKeeps::Start, u"Tester"},
        {"one unit too wide", u"abcdefghij", 50, CutKeeps::Start, u"abcd\u2026"},
        {"its end kept", u"abcdefghij", 50, CutKeeps::End, u"\u2026ghij"},
        {"an emoji is not halved", u"ab\U0001F600\U0001F600\U0001F600", 40, CutKeeps::Start,
         u"ab\U0001F600\u2026"},
        {"an emoji is not halved from the end", u"\U0001F600\U0001F600ab", 30, CutKeeps::End, u"\u2026ab"},
        {"a letter keeps its accent", u"e\u0301e\u0301e\u0301e\u0301", 25, CutKeeps::Start, u"e\u0301\u2026"},
        {"a flag is not halved", flag + flag + flag, 35, CutKeeps::Start, flag + u"\u2026"},
        {"no room but for the ellipsis", u"abc", 15, CutKeeps::Start, u"\u2026"},
        {"no room even for the ellipsis", u"abc", 5, CutKeeps::End, u"\u2026"},
        {"nothing", u"", 5, CutKeeps::Start, u""},
        {"a line break measures as a space", u"ab\ncd", 50, CutKeeps::Start, u"ab\ncd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CutToLabel(c.text, c.width, measure, c.keeps), c.shown);
    }
}

TEST_F(LabelCutTest, AMillionCharactersCostWhatTheLabelShows) {
    struct Case {
        const char* what;
        std::u16string text;
        float width;
        CutKeeps keeps;
        std::u16string shown;
        std::size_t mostMeasured;
    };
    std::u16string emoji;
    for (int i = 0; i < 500'000; ++i) emoji += u"\U0001F600";
    std::u16string accents(1'000'000, u'\u0301');
    // With the letter in front, the whole string is one character of 1,000,001 units, yet only 10
    // wide.
    accents.insert(accents.begin(), u'a');
    // Width stops neither of the last two cases; MAX_SHOWN_UNITS does. The accented letter is
    // longer than that, so no whole character is left to show.
    const Case cases[] = {
        {"letters", std::u16string(1'000'000, u'a'), 50, CutKeeps::Start, u"aaaa\u2026", 20},
        {"letters, the end kept", std::u16string(1'000'000, u'a'), 50, CutKeeps::End, u"\u2026aaaa", 20},
        {"emoji", emoji, 50, CutKeeps::Start, u"\U0001F600\U0001F600\U0001F600\U0001F600\u2026", 20},
        {"one letter under a million accents, none of them wide", accents, 50, CutKeeps::Start, u"\u2026",
         MAX_SHOWN_UNITS + 64},
        {"a wrapped label", std::u16string(1'000'000, u'a'), std::numeric_limits<float>::infinity(),
         CutKeeps::Start, std::u16string(MAX_SHOWN_UNITS, u'a') + u"\u2026", MAX_SHOWN_UNITS + 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this a case would be charged for the measuring of those before it.
        measured = 0;
        EXPECT_EQ(CutToLabel(c.text, c.width, measure, c.keeps), c.shown);
        EXPECT_LE(measured, c.mostMeasured);
    }
}

}  // namespace
