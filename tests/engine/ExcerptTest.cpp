// Excerpts of outside input in messages: short, one line, and faithful to what was there.

#include "engine/core/Excerpt.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

// The input is a std::string rather than a char pointer so that it can hold a NUL byte.
struct ExcerptCase {
    const char* what;
    std::string input;
    std::string shown;
};

class ExcerptTest : public ::testing::TestWithParam<ExcerptCase> {};

TEST_P(ExcerptTest, ShowsInputAsOnePrintableLine) {
    EXPECT_EQ(engine::Excerpt(GetParam().input), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ExcerptTest,
    ::testing::Values(ExcerptCase{"plain", "house", "house"}, ExcerptCase{"cyrillic", "дом", "дом"},
                      ExcerptCase{"nul", std::string("ca\0t", 4), "ca\\u0000t"},
                      ExcerptCase{"controls", "a\nb\tc\r\x1b", "a\\nb\\tc\\r\\u001B"},
                      ExcerptCase{"backslash", "a\\n", "a\\\\n"},
                      ExcerptCase{"lone continuation byte", "a\x80z", "a\\x80z"},
                      ExcerptCase{"overlong", "\xC0\xAF", "\\xC0\\xAF"},
                      ExcerptCase{"surrogate in UTF-8", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
                      ExcerptCase{"cut sequence", "ab\xE2\x82", "ab\\xE2\\x82"},
                      ExcerptCase{"C1 control", "\xC2\x85", "\\u0085"},
                      ExcerptCase{"line separator", "a\xE2\x80\xA8", "a\\u2028"}),
    [](const auto& param) {
        // Test names may hold only letters, digits and underscores, so "C1 control" becomes
        // C1_control.
        std::string name;
        // The cast matters because isalnum is undefined for negative char values.
        for (char c : std::string(param.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(ExcerptLengthTest, LongInputIsCutAfterItsCharactersWithItsSize) {
    std::string word;
    word.resize(10'000'000, 'a');
    // The default limit is 60 characters, and the size in brackets is that of the whole input.
    EXPECT_EQ(engine::Excerpt(word), std::string(60, 'a') + "… (10000000 bytes)");
    // Characters, not bytes, are counted: sixty two-byte letters stay whole.
    const std::string letters = [] {
        std::string s;
        for (int i = 0; i < 60; ++i) s += "ж";
        return s;
    }();
    EXPECT_EQ(engine::Excerpt(letters), letters);
    // Sixty-one letters of two bytes make 122 bytes; only the last letter is cut.
    EXPECT_EQ(engine::Excerpt(letters + "ж"), letters + "… (122 bytes)");
    EXPECT_EQ(engine::Excerpt("abcdef", 3), "abc… (6 bytes)");
}

TEST(ExcerptUtf16Test, ShowsTextWithUnpairedSurrogatesEscaped) {
    EXPECT_EQ(engine::Excerpt(std::u16string(u"кот")), "кот");
    EXPECT_EQ(engine::Excerpt(std::u16string(u"a\U0001F600b")), "a\U0001F600b");
    EXPECT_EQ(engine::Excerpt(std::u16string{u'a', 0xD800, u'b'}), "a\\uD800b");
    // The limit counts characters of the input, so the newline is one although it is shown as two,
    // and the size is given in UTF-16 units.
    EXPECT_EQ(engine::Excerpt(std::u16string(u"ab\ncd"), 3), "ab\\n… (5 UTF-16 units)");
}

}  // namespace
