// Letter-set helpers, random picks from texts and lists, and capitalising a name.

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Random.h"
#include "engine/platform/Text.h"
#include "game/utils/StringsOperations.h"

namespace {

using tarvel::Utils::StringsOperations;

std::string Utf8(const std::u16string& text) {
    return engine::text::ToUtf8(text);
}

class StringsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        log.Attach();
        engine::Random::Seed(20240611);
    }
    void TearDown() override { engine::ResetProcessState(); }

    engine::RecordingLog log;
};

TEST_F(StringsTest, RemoveDuplicateCharsKeepsFirstOccurrencesInOrder) {
    const struct {
        std::u16string from;
        std::u16string expected;
    } cases[] = {
        {u"banana", u"ban"},        {u"level", u"lev"}, {u"mississippi", u"misp"}, {u"", u""},
        {u"abc", u"abc"},           {u"aaaa", u"a"},    {u"aAaA", u"aA"},  // case-sensitive
        {u"ёжёж", u"ёж"},           {u"еёе", u"её"},                       // е and ё are different letters
        {u"ice cream", u"ice ram"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringsOperations::RemoveDuplicateChars(c.from), c.expected) << Utf8(c.from);
}

TEST_F(StringsTest, RemoveCharsFromWordDropsEveryOccurrenceAndKeepsTheRestInOrder) {
    const struct {
        std::u16string chars;
        std::u16string word;
        std::u16string expected;
    } cases[] = {
        {u"ae", u"abcde", u"bcd"},    {u"", u"abcde", u"abcde"},
        {u"xyz", u"abcde", u"abcde"}, {u"a", u"banana", u"bnn"},
        {u"ban", u"banana", u""},     {u"A", u"banana", u"banana"},  // case-sensitive
        {u"aa", u"banana", u"bnn"},   {u"ж", u"абвгдеёжз", u"абвгдеёз"},
        {u"abc", u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringsOperations::RemoveCharsFromWord(c.chars, c.word), c.expected)
            << "'" << Utf8(c.chars) << "' from '" << Utf8(c.word) << "'";
}

TEST_F(StringsTest, RandomCharOfOneLetterIsThatLetter) {
    for (char16_t letter : std::u16string(u"qё")) {
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(StringsOperations::GetRandomCharFromWord(std::u16string(1, letter)), letter);
    }
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(StringsTest, RandomCharOfEmptyTextLogsAnErrorAndGivesZero) {
    EXPECT_EQ(StringsOperations::GetRandomCharFromWord(u""), u'\0');
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, "EmptyWordExtension"));
}

TEST_F(StringsTest, RandomCharIsUniformOverPositions) {
    // "abca": a sits at two positions, so it comes twice as often as b or c.
    constexpr int DRAWS = 20000;
    std::map<char16_t, int> counts;
    for (int i = 0; i < DRAWS; ++i) ++counts[StringsOperations::GetRandomCharFromWord(u"abca")];
    ASSERT_EQ(counts.size(), 3u) << "only characters of the text, and all of them";
    // Standard deviation of a count with p = 1/4 is about 61, with p = 1/2 about 71: allow five of them.
    EXPECT_NEAR(counts[u'a'], DRAWS / 2, 355);
    EXPECT_NEAR(counts[u'b'], DRAWS / 4, 305);
    EXPECT_NEAR(counts[u'c'], DRAWS / 4, 305);
}

TEST_F(StringsTest, RandomStringOfEmptyListIsOutOfRange) {
    EXPECT_THROW(StringsOperations::GetRandomStringFromList({}), std::out_of_range);
}

TEST_F(StringsTest, RandomStringIsUniformOverTheList) {
    const std::vector<std::u16string> names = {u"zorro", u"ёж", u"bob"};
    EXPECT_EQ(StringsOperations::GetRandomStringFromList({u"only"}), u"only");
    constexpr int DRAWS = 20000;
    std::map<std::u16string, int> counts;
    for (int i = 0; i < DRAWS; ++i) ++counts[StringsOperations::GetRandomStringFromList(names)];
    ASSERT_EQ(counts.size(), names.size());
    // p = 1/3: standard deviation about 67.
    for (const auto& name : names) EXPECT_NEAR(counts[name], DRAWS / 3, 335) << Utf8(name);
}

TEST_F(StringsTest, FirstCharToUpperChangesOnlyTheFirstCharacter) {
    const struct {
        std::u16string input;
        std::u16string expected;
    } cases[] = {
        {u"zorro", u"Zorro"},
        {u"élan", u"Élan"},
        {u"z", u"Z"},
        {u"Zorro", u"Zorro"},
        {u"mcDONALD", u"McDONALD"},  // the rest is left as it is
        {u"ёж", u"Ёж"},
        {u"жук", u"Жук"},
        {u"я", u"Я"},
        {u"1abc", u"1abc"},
        {u"_x", u"_x"},
        {u" a", u" a"},
        // One character becomes one: where the upper case is longer, the character stays.
        {u"ßtraße", u"ßtraße"},
        {u"ŉa", u"ŉa"},                    // ŉ: ʼN
        {u"ﬁre", u"ﬁre"},                  // the ligature: FI
        {u"ǆem", u"Ǆem"},                  // one character, upper case (not the title case ǅ)
        {u"\U00010428x", u"\U00010400x"},  // a letter beyond the 16-bit range is one character too
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringsOperations::FirstCharToUpper(c.input), c.expected) << Utf8(c.input);
}

TEST_F(StringsTest, FirstCharToUpperFollowsTheCurrentCulture) {
    const struct {
        const char* culture;
        std::u16string input;
        std::u16string expected;
    } cases[] = {
        {"tr_TR", u"istanbul", u"İstanbul"},
        {"az_AZ", u"ilham", u"İlham"},
        {"en_US", u"istanbul", u"Istanbul"},
        {"tr_TR", u"ılgaz", u"Ilgaz"},
        // Greek drops the accents of a word written all in capitals, but a capital initial keeps
        // its accent: Άννα, not Αννα, and ή is one character in upper case too.
        {"el_GR", u"άννα", u"Άννα"},
        {"el_GR", u"ήρα", u"Ήρα"},
        {"el_GR", u"ώρα", u"Ώρα"},
        {"el_GR", u"νίκη", u"Νίκη"},
        {"el_GR", u"ΐρις", u"ΐρις"},  // its upper case is three characters: it stays
        {"de_DE", u"ßtraße", u"ßtraße"},
    };
    for (const auto& c : cases) {
        engine::text::SetCulture(c.culture);
        EXPECT_EQ(StringsOperations::FirstCharToUpper(c.input), c.expected)
            << c.culture << " " << Utf8(c.input);
    }
}

TEST_F(StringsTest, FirstCharToUpperOfEmptyTextIsAnArgumentError) {
    try {
        StringsOperations::FirstCharToUpper(u"");
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("input cannot be empty"), std::string::npos) << error.what();
    }
}

}  // namespace
