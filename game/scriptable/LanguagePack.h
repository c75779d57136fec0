#pragma once
/// A word pack: the hidden words in serving order, one hint per word, and the language that picks
/// the keyboard's alphabet. Packs are content files (JSON with the fields `Language`, `Words`,
/// `Hints`); a pack that breaks the rules stops the start with a message naming the file, the entry
/// and the rule.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/scriptable/ContentFile.h"

namespace tarvel::Scriptable {

class LanguagePack {
public:
    enum class Languages { English = 0, Russian = 1 };

    /// The keyboard alphabets, lower case, in key order; the one place they are spelled.
    static constexpr std::u16string_view ENGLISH_ALPHABET = u"abcdefghijklmnopqrstuvwxyz";
    /// 33 letters: ё is a letter of its own, between е and ж.
    static constexpr std::u16string_view RUSSIAN_ALPHABET = u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя";

    Languages Language = Languages::English;
    std::vector<std::u16string> Words;
    std::vector<std::u16string> Hints;

    /// The keyboard alphabet of a language, lower case, in key order.
    static constexpr std::u16string_view AlphabetOf(Languages language) {
        return language == Languages::Russian ? RUSSIAN_ALPHABET : ENGLISH_ALPHABET;
    }
};

/// What a pack file must hold.
enum class PackRules {
    Words,  ///< battle words: each with a hint, lower case, letters of the pack's alphabet only, no repeats
    Names,  ///< opponent names: letters of the pack's alphabet only, no repeats; hints not needed
};

/// Reads and checks a pack file. Throws ContentError.
LanguagePack LoadLanguagePack(const std::string& path, PackRules rules = PackRules::Words);

}  // namespace tarvel::Scriptable
