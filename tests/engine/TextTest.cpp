// Text on ICU: UTF-8 and UTF-16 conversions (strict and lenient) and culture-aware case mapping.

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Text.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using EngineTextTest = EngineTest;

// One text in both encodings. The views point into string literals, which last for the whole run,
// so GoogleTest may copy the cases freely.
struct RoundTrip {
    std::string_view utf8;
    std::u16string_view utf16;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type; otherwise a failing case would not be printed as its text.
void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.utf8;
}

// WithParamInterface adds only the parameter, because EngineTest is already a test fixture;
// TestWithParam would bring in a second Test base.
class EngineTextRoundTripTest : public EngineTest, public ::testing::WithParamInterface<RoundTrip> {};

// On well-formed input the strict and lenient conversions must agree. The ASSERT guards the
// dereference, which is undefined on an empty optional.
TEST_P(EngineTextRoundTripTest, ConvertsBothWays) {
    const RoundTrip& c = GetParam();
    EXPECT_EQ(engine::text::ToUtf16(c.utf8), c.utf16);
    const std::optional<std::u16string> strict = engine::text::ToUtf16Strict(c.utf8);
    ASSERT_TRUE(strict.has_value());
    EXPECT_EQ(*strict, c.utf16);
    EXPECT_EQ(engine::text::ToUtf8(c.utf16), c.utf8);
}

using namespace std::string_view_literals;

// The sv suffix keeps a literal's full length, so the last case is 4 bytes in UTF-8 and 3 units in
// UTF-16, where a const char* would stop after "a". The emoji goes from 4 bytes to the two units
// D83D DE00.
INSTANTIATE_TEST_SUITE_P(
    Texts, EngineTextRoundTripTest,
    ::testing::Values(RoundTrip{""sv, u""sv}, RoundTrip{"word"sv, u"word"sv},
                      RoundTrip{"ёлка"sv, u"\u0451\u043B\u043A\u0430"sv},
                      RoundTrip{"ЁЖ и ёж"sv, u"\u0401\u0416 \u0438 \u0451\u0436"sv},
                      RoundTrip{"naïve café"sv, u"na\u00EFve caf\u00E9"sv},
                      RoundTrip{"слово😀"sv,
                                u"\u0441\u043B\u043E\u0432\u043E\U0001F600"sv},  // a surrogate pair
                      RoundTrip{"a\0б"sv, u"a\0\u0431"sv}));  // an inner NUL is a character like any other

struct IllFormed {
    const char* what;
    std::string_view bytes;
    std::u16string_view lenient;  ///< what the lenient conversion makes of it
};

void PrintTo(const IllFormed& c, std::ostream* out) {
    *out << c.what;
}

// GoogleTest accepts only letters, digits and underscores in these names, and they must be unique.
// "beyond U+10FFFF" becomes "beyondU10FFFF"; a label with other punctuation, such as a hyphen,
// would need another exclusion here.
std::string CaseName(const ::testing::TestParamInfo<IllFormed>& info) {
    std::string name;
    for (const char* p = info.param.what; *p; ++p)
        if (*p != ' ' && *p != '+')
            name += *p;
    return name;
}

class EngineTextIllFormedTest : public EngineTest, public ::testing::WithParamInterface<IllFormed> {};

// One bad sequence makes the strict conversion give up the whole text, while the lenient one keeps
// the good characters around it.
TEST_P(EngineTextIllFormedTest, StrictRefusesAndLenientReplaces) {
    const IllFormed& c = GetParam();
    EXPECT_EQ(engine::text::ToUtf16Strict(c.bytes), std::nullopt);
    EXPECT_EQ(engine::text::ToUtf16(c.bytes), c.lenient);
}

// Each longest start of a valid sequence becomes one U+FFFD, and a byte that cannot continue it
// starts anew. F0 9F 98 begins a real emoji and gives one; in ED A0 80 the A0 may not follow ED,
// so three come out. Some literals are split because a hex escape takes every hex digit after it:
// "\x80cd" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Bytes, EngineTextIllFormedTest,
    ::testing::Values(IllFormed{"stray continuation byte",
                                "ab\x80"
                                "cd"sv,
                                u"ab\uFFFDcd"sv},
                      IllFormed{"byte never used", "\xFF"sv, u"\uFFFD"sv},
                      IllFormed{"truncated letter at the end", "\xD1\x91\xD1"sv, u"\u0451\uFFFD"sv},
                      IllFormed{"lead byte before ASCII",
                                "\xD1"
                                "a"sv,
                                u"\uFFFDa"sv},
                      IllFormed{"overlong slash", "\xC0\xAF"sv, u"\uFFFD\uFFFD"sv},
                      IllFormed{"encoded surrogate", "\xED\xA0\x80"sv, u"\uFFFD\uFFFD\uFFFD"sv},
                      IllFormed{"beyond U+10FFFF", "\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
                      IllFormed{"overlong in three bytes", "\xE0\x9F\xBF"sv, u"\uFFFD\uFFFD\uFFFD"sv},
                      IllFormed{"overlong in four bytes", "\xF0\x8F\xBF\xBF"sv,
                                u"\uFFFD\uFFFD\uFFFD\uFFFD"sv},
                      IllFormed{"truncated emoji before ASCII",
                                "\xF0\x9F\x98"
                                "a"sv,
                                u"\uFFFDa"sv}),
    CaseName);

TEST_F(EngineTextTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    const char16_t lone[] = {u'a', 0xD800, u'b', 0xDC00};
    EXPECT_EQ(engine::text::ToUtf8(std::u16string_view(lone, 4)),
              "a\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
}

struct CaseMapping {
    const char* culture;
    std::u16string_view text;
    std::u16string_view upper;
    std::u16string_view lower;
};

void PrintTo(const CaseMapping& c, std::ostream* out) {
    *out << c.culture << " " << engine::text::ToUtf8(c.text);
}

class EngineTextCaseTest : public EngineTest, public ::testing::WithParamInterface<CaseMapping> {};

TEST_P(EngineTextCaseTest, FollowsTheCulture) {
    const CaseMapping& c = GetParam();
    // The mapping calls take no culture of their own and use the one set here, so this has to come
    // first.
    engine::text::SetCulture(c.culture);
    EXPECT_EQ(engine::text::ToUpper(c.text), c.upper);
    EXPECT_EQ(engine::text::ToLower(c.text), c.lower);
}

// Turkish pairs i with U+0130 and U+0131 with I, so "IŞIK" lowers differently under tr_TR and
// en_US. "Straße" grows from 6 units to 7 in capitals: a result may be longer than its input.
INSTANTIATE_TEST_SUITE_P(Cultures, EngineTextCaseTest,
                         ::testing::Values(CaseMapping{"ru_RU", u"Ёлка", u"ЁЛКА", u"ёлка"},
                                           CaseMapping{"ru_RU", u"ёЖИК", u"ЁЖИК", u"ёжик"},
                                           CaseMapping{"en_US", u"ёлка", u"ЁЛКА", u"ёлка"},
                                           CaseMapping{"en_US", u"Tiki", u"TIKI", u"tiki"},
                                           CaseMapping{"tr_TR", u"Tiki", u"T\u0130K\u0130", u"tiki"},
                                           CaseMapping{"tr_TR", u"IŞIK", u"IŞIK", u"\u0131ş\u0131k"},
                                           CaseMapping{"en_US", u"IŞIK", u"IŞIK", u"işik"},
                                           CaseMapping{"de_DE", u"Straße", u"STRASSE", u"straße"}));

TEST_F(EngineTextTest, ProcessResetRestoresTheDefaultCulture) {
    // Taken before the change, so the test does not depend on which culture is the default. The
    // ASSERT below proves that Turkish rules were in force, without which the last check would
    // show nothing.
    const std::u16string before = engine::text::ToUpper(u"i");
    engine::text::SetCulture("tr_TR");
    ASSERT_EQ(engine::text::ToUpper(u"i"), u"\u0130");
    engine::ResetProcessState();
    EXPECT_EQ(engine::text::ToUpper(u"i"), before);
}

}  // namespace
}  // namespace enginetest
