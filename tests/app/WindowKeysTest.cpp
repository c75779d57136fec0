// Which on-screen keys a physical key press may reach: the typed text first (any layout, Cyrillic
// included, any case), then the letters that the same physical key carries on the other layout.

#include <gtest/gtest.h>

#include <map>

#include "app/WindowFrontEnd.h"
#include "engine/platform/Text.h"
#include "game/scriptable/LanguagePack.h"

namespace {

// USB HID usage ids of a few keys, as they sit on a US keyboard.
constexpr int kKeyA = 4;
constexpr int kKeyI = 12;
constexpr int kKeyQ = 20;
constexpr int kKeyR = 21;
constexpr int kSemicolon = 51;
constexpr int kGrave = 53;
constexpr int kDigit1 = 30;

TEST(WindowKeys, TypedLatinLetterComesFirstThenTheRussianOnTheSameKey) {
    EXPECT_EQ(app::KeyLettersFor("q", kKeyQ), u"qй");
    EXPECT_EQ(app::KeyLettersFor("A", kKeyA), u"aф");
}

TEST(WindowKeys, TypedCyrillicIsLowerCasedAndComesFirst) {
    EXPECT_EQ(app::KeyLettersFor("К", kKeyR), u"кr");
    EXPECT_EQ(app::KeyLettersFor("й", kKeyQ), u"йq");
    // Keys with a Russian letter and no Latin one; the typed letter is not repeated.
    EXPECT_EQ(app::KeyLettersFor("Ж", kSemicolon), u"ж");
    EXPECT_EQ(app::KeyLettersFor("ё", kGrave), u"ё");
}

TEST(WindowKeys, TextWithoutAKeyDownStillNamesItsKey) {
    EXPECT_EQ(app::KeyLettersFor("ё", 0), u"ё");
    EXPECT_EQ(app::KeyLettersFor("1", kDigit1), u"1");
}

TEST(WindowKeys, MoreOrLessThanOneCharacterNamesNothing) {
    EXPECT_TRUE(app::KeyLettersFor("", kKeyQ).empty());
    EXPECT_TRUE(app::KeyLettersFor("ab", kKeyA).empty());
    // One character whose lower case is two ('İ' is 'i' and a dot above): only the key's letters.
    EXPECT_EQ(app::KeyLettersFor("İ", kKeyI), u"iш");
}

TEST(WindowKeys, EveryRussianLetterSitsOnExactlyOnePhysicalKey) {
    std::map<std::string, int> keysOf;
    for (int usage = 0; usage < 256; ++usage)
        for (const std::string& letter : app::LettersOnPhysicalKey(usage)) ++keysOf[letter];
    for (const char16_t letter : tarvel::Scriptable::LanguagePack::RUSSIAN_ALPHABET) {
        const std::string utf8 = engine::text::ToUtf8(std::u16string(1, letter));
        EXPECT_EQ(keysOf[utf8], 1) << utf8;
    }
    for (char letter = 'a'; letter <= 'z'; ++letter) EXPECT_EQ(keysOf[std::string(1, letter)], 1) << letter;
}

}  // namespace
