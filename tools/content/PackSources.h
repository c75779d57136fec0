#pragma once
/// The word packs' sources and the rules they are made and checked by: the source lists a person
/// edits (Sources/<Language>.tsv), the order the generator gives a pack, and the checks of
/// `./dev content-check`. A pack's JSON is made from its source list and nothing else, so the same
/// list always gives the same bytes.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/scriptable/LanguagePack.h"

namespace tarvel::ContentTools {

using Languages = Scriptable::LanguagePack::Languages;

/// One line of a source list: `word<TAB>hint<TAB>category<TAB>tier`.
struct SourceEntry {
    std::u16string word;
    std::u16string hint;
    std::u16string category;
    int tier = 0;          ///< 1 (the commonest words, the first battles) to MAX_TIER
    std::size_t line = 0;  ///< in the source file, from 1
};

/// The rules that differ between the languages.
struct LanguageRules {
    Languages language = Languages::English;
    std::string name;            ///< "English": the pack's `Language` and its files' stem
    std::size_t minWords = 0;    ///< the fewest words a pack holds
    std::u16string rareLetters;  ///< letters of which few words may come close together
    std::string namesFile;       ///< the opponent names of battles in this language
};

/// The rules of the shipped languages, English first.
const std::vector<LanguageRules>& ShippedLanguages();

// Numbers of the rules
inline constexpr int MAX_TIER = 5;
inline constexpr std::size_t MIN_LETTERS = 3;
inline constexpr std::size_t MAX_LETTERS = 12;
inline constexpr std::size_t MAX_TIER_ONE_LETTERS = 5;
inline constexpr std::size_t MIN_TIER_ONE_WORDS = 150;
/// The first words of a pack: all of tier 1.
inline constexpr std::size_t OPENING_WORDS = 100;
/// Mean lengths are compared block by block, each this many words.
inline constexpr std::size_t BLOCK_WORDS = 100;
/// How far a block's mean length may fall below the block before it.
inline constexpr double MAX_MEAN_LENGTH_DROP = 0.3;
/// In any run of RARE_WINDOW words, at most MAX_RARE_IN_WINDOW hold a rare letter.
inline constexpr std::size_t RARE_WINDOW = 10;
inline constexpr std::size_t MAX_RARE_IN_WINDOW = 2;
/// The fewest opponent names a list holds.
inline constexpr std::size_t MIN_NAMES = 100;
/// A hint word that begins with this many letters of the answer gives it away.
inline constexpr std::size_t SHARED_PREFIX_LETTERS = 4;

/// A breach of a rule: where, and which rule.
struct Finding {
    std::string where;  ///< "Sources/English.tsv:12 \"cat\"", "English.json: Words[40..49]"
    std::string rule;
};

/// Reads a source list: a header line `word hint category tier` (tab-separated), then one word a
/// line; blank lines and lines beginning with `#` are skipped. A line that cannot be read (a wrong
/// number of fields, a tier that is not a number) throws Scriptable::ContentError; rules that a
/// read line can break are the checks' (CheckSources).
std::vector<SourceEntry> ParseSourceList(std::string_view bytes, const std::string& path);

/// The rules of each entry and of the list as a whole: alphabet, lengths, categories, tiers, the
/// number of words and of tier-1 words, the hints' rules (ShareAnswerPrefix, length).
std::vector<Finding> CheckSources(const std::vector<SourceEntry>& entries, const LanguageRules& rules,
                                  const std::string& path);

/// The serving order: indices into `entries`. Deterministic. Tier 1 first (the opening all tier 1),
/// tiers rising, each tier spread so that its lengths mix evenly; then a greedy pass that keeps
/// apart neighbours with one first letter or one category, and words with rare letters, and a
/// repair of any block whose mean length falls too far below the one before.
std::vector<std::size_t> ServingOrder(const std::vector<SourceEntry>& entries, const LanguageRules& rules);

/// The pack's JSON text, in serving order: `Language`, `Words`, `Hints`, `Categories`.
std::string PackJson(const std::vector<SourceEntry>& entries, const std::vector<std::size_t>& order,
                     const LanguageRules& rules);

/// The order rules of a pack read by the game: the opening, block mean lengths, neighbours'
/// first letters and categories, rare letters close together.
std::vector<Finding> CheckOrder(const Scriptable::LanguagePack& pack, const LanguageRules& rules,
                                const std::string& path);

/// How endings make forms of one word: `ending` stripped and `replacement` put in its place
/// ("ies" -> "y": berries -> berry). Read from a list, one rule a line: `ending` or
/// `ending replacement`; `#` comments.
struct EndingRule {
    std::u16string ending;
    std::u16string replacement;
};
std::vector<EndingRule> ParseEndings(std::string_view bytes);

/// Word pairs that look like two forms of one word and are not (cat, caterpillar): one pair a line,
/// two words apart by blanks; `#` comments.
std::vector<std::pair<std::u16string, std::u16string>> ParsePairs(std::string_view bytes);

/// Words that are forms of one word (cat and cats, ёж and ёжик): two words whose stems meet, a stem
/// being the word itself or the word with an ending rule applied (ё read as е), unless the pair is
/// allowed.
std::vector<Finding> CheckNearDuplicates(
    const std::vector<std::u16string>& words, const std::vector<EndingRule>& endings,
    const std::vector<std::pair<std::u16string, std::u16string>>& allowed, const std::string& path);

/// Whether a word of `hint` begins with the first SHARED_PREFIX_LETTERS letters of `answer` (all of
/// it when shorter), case aside and ё read as е: such a hint gives the word away.
bool ShareAnswerPrefix(std::u16string_view answer, std::u16string_view hint);

/// The words of a text: runs of letters (an apostrophe inside a run belongs to it).
std::vector<std::u16string> WordsOf(std::u16string_view text);

/// The opponent names: at least MIN_NAMES, none twice, none holding an entry of the deny list
/// (lower case, one entry a line, `#` comments; an entry matches anywhere in a name, case aside).
std::vector<Finding> CheckNames(const Scriptable::LanguagePack& names, std::string_view denyList,
                                const std::string& path);

/// A short report of a pack: words per length, per category, and where the rarest letters stand.
std::string PackReport(const Scriptable::LanguagePack& pack, const std::string& path);

}  // namespace tarvel::ContentTools
