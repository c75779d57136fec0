#pragma once
/// A word pack: the hidden words in serving order, one hint per word, and the language that picks
/// the keyboard's alphabet. Packs are content files (JSON with the fields `Language`, `Words`,
/// `Hints` and, optionally, `Categories`); a pack that breaks the rules stops the start with a
/// message naming the file, the entry and the rule.

#include <array>
#include <cstddef>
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
    /// One category key per word (`Categories[i]` goes with `Words[i]`), from CATEGORY_KEYS; empty
    /// when the pack has none, as a player's own pack may.
    std::vector<std::u16string> Categories;

    /// The categories a word may belong to, as a pack names them (in English in every pack; the
    /// interface translates them). The one list of them, for the game and the content tools.
    static constexpr std::array<std::u16string_view, 18> CATEGORY_KEYS = {
        u"Animal", u"Food",    u"At home", u"Nature", u"Body",  u"Clothes", u"Transport", u"Jobs",  u"Sport",
        u"Music",  u"Science", u"School",  u"Toys",   u"Tools", u"Places",  u"Plants",    u"Space", u"Sea"};
    /// Whether `key` is one of CATEGORY_KEYS (exact comparison).
    static bool IsCategoryKey(std::u16string_view key);
    /// The category of the word at `index`; empty when the pack has no categories.
    std::u16string_view CategoryOf(std::size_t index) const;

    /// The most letters a word may have: the battle screen has that many cells.
    static constexpr std::size_t MAX_WORD_LETTERS = 16;
    /// The most characters a hint may have.
    static constexpr std::size_t MAX_HINT_CHARACTERS = 120;

    /// The keyboard alphabet of a language, lower case, in key order.
    static constexpr std::u16string_view AlphabetOf(Languages language) {
        return language == Languages::Russian ? RUSSIAN_ALPHABET : ENGLISH_ALPHABET;
    }

    /// The first word of `Words` that is not in `played` (exact comparison), or nullptr when every
    /// word has been played; the pointer lives as long as `Words` is unchanged. Time linear in the
    /// sizes of both lists, however many words have been played.
    const std::u16string* FirstUnplayed(const std::vector<std::u16string>& played) const;
};

/// What a pack file must hold.
enum class PackRules {
    /// Battle words: each with a hint (which may be empty), lower case, letters of the pack's
    /// alphabet only, at most MAX_WORD_LETTERS; hints of at most MAX_HINT_CHARACTERS; categories,
    /// when the pack has them, one per word and each a CATEGORY_KEYS key. A word that
    /// repeats an earlier one is kept (it is served once, with the first hint) and logged as an
    /// information line.
    Words,
    /// Opponent names: letters of the pack's alphabet only, in any case, at most MAX_WORD_LETTERS;
    /// hints not needed. A name that repeats an earlier one (exact comparison) is kept where it
    /// stands, so the draw from the list picks it as often as it is listed, and logged as an
    /// information line.
    Names,
};

/// Reads and checks a pack file: a regular file of at most MAX_CONTENT_FILE_BYTES. Throws
/// ContentError.
LanguagePack LoadLanguagePack(const std::string& path, PackRules rules = PackRules::Words);
/// Checks the bytes of a pack file named `path`, as LoadLanguagePack does. Throws ContentError.
LanguagePack ParseLanguagePack(std::string_view bytes, const std::string& path,
                               PackRules rules = PackRules::Words);

}  // namespace tarvel::Scriptable
