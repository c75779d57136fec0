// Which on-screen key a physical key press reaches: the typed text first (any layout, Cyrillic
// included, any case), then the letters that the same physical key carries on the other layout.

#include <gtest/gtest.h>

#include <map>

#include "app/WindowFrontEnd.h"
#include "engine/platform/Text.h"
#include "game/scriptable/LanguagePack.h"

namespace {

using Names = std::vector<std::string>;

// USB HID usage ids of a few keys, as they sit on a US keyboard.
constexpr int kKeyA = 4;
constexpr int kKeyQ = 20;
constexpr int kKeyR = 21;
constexpr int kSemicolon = 51;
constexpr int kGrave = 53;
constexpr int kDigit1 = 30;

TEST(WindowKeys, TypedLatinLetterComesFirstThenTheRussianOnTheSameKey) {
    EXPECT_EQ(app::KeyNamesFor("q", kKeyQ), (Names{"Key_q", "Key_й"}));
    EXPECT_EQ(app::KeyNamesFor("A", kKeyA), (Names{"Key_a", "Key_ф"}));
}

TEST(WindowKeys, TypedCyrillicIsLowerCasedAndComesFirst) {
    EXPECT_EQ(app::KeyNamesFor("К", kKeyR), (Names{"Key_к", "Key_r"}));
    EXPECT_EQ(app::KeyNamesFor("й", kKeyQ), (Names{"Key_й", "Key_q"}));
    // Keys with a Russian letter and no Latin one; the typed letter is not repeated.
    EXPECT_EQ(app::KeyNamesFor("Ж", kSemicolon), (Names{"Key_ж"}));
    EXPECT_EQ(app::KeyNamesFor("ё", kGrave), (Names{"Key_ё"}));
}

TEST(WindowKeys, TextWithoutAKeyDownStillNamesItsKey) {
    EXPECT_EQ(app::KeyNamesFor("ё", 0), (Names{"Key_ё"}));
    EXPECT_EQ(app::KeyNamesFor("1", kDigit1), (Names{"Key_1"}));
}

TEST(WindowKeys, MoreOrLessThanOneCharacterNamesNothing) {
    EXPECT_TRUE(app::KeyNamesFor("", kKeyQ).empty());
    EXPECT_TRUE(app::KeyNamesFor("ab", kKeyA).empty());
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
