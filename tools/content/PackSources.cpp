/*
 * Turns a tab-separated word list into a pack's JSON, and checks lists, packs and names against
 * the rules of writing and order. Text becomes entries in ParseSourceList, ServingOrder answers
 * with indices into those entries, and PackJson writes them in that order. A list that cannot be
 * read throws, while the checks gather breaches as findings and go on. The order rules stand
 * twice, in LocalOk for the making and in CheckOrder for the finished pack, so a change to one
 * needs the other. Hints, names and word forms are compared after Folded.
 */
#include "tools/content/PackSources.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "engine/core/Excerpt.h"
#include "engine/platform/Text.h"
#include "game/scriptable/ContentFile.h"

namespace tarvel::ContentTools {
namespace {

using Scriptable::LanguagePack;

constexpr std::string_view HEADER = "word\thint\tcategory\ttier";

std::string Utf8(std::u16string_view text) {
    return engine::text::ToUtf8(text);
}

/// `Sources/English.tsv:12 "cat"`.
std::string LineOf(const std::string& path, const SourceEntry& entry) {
    return path + ":" + std::to_string(entry.line) + " \"" + engine::Excerpt(entry.word) + "\"";
}

/// `Words[12] "cat"`.
std::string EntryOf(const std::string& path, std::size_t index, std::u16string_view word) {
    return path + ": Words[" + std::to_string(index) + "] \"" + engine::Excerpt(word) + "\"";
}

// Empty parts are kept, so n separators give n + 1 parts and a line with an empty hint still has
// four fields: "a,,b" split at commas gives "a", "" and "b". The parts are views into the text,
// which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(separator, start);
        parts.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

/// The lines of a text, without their line ends.
std::vector<std::string_view> LinesOf(std::string_view bytes) {
    std::vector<std::string_view> lines = Split(bytes, '\n');
    for (std::string_view& line : lines)
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
    // A text that ends in a newline leaves one empty part after it, which is no line. Only that
    // one goes; blank lines before it stay and keep their numbers.
    if (!lines.empty() && lines.back().empty())
        lines.pop_back();
    return lines;
}

// The test for blanks must come first, as front() may not be called on an empty line. A # starts a
// comment only in the first column.
bool Skipped(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos || line.front() == '#';
}

/// Lower case with ё read as е: the form words are compared in.
std::u16string Folded(std::u16string_view text) {
    // Lowering must come first, since only the small ё is replaced: Ёж becomes ёж and then еж.
    std::u16string folded = engine::text::ToLower(text);
    std::replace(folded.begin(), folded.end(), u'ё', u'е');
    return folded;
}

// Latin letters with their accented forms, without the × and ÷ signs that lie among them, and the
// Cyrillic block. It looks at single UTF-16 units, so the halves of a surrogate pair are no
// letters.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= 0x00C0 && c <= 0x024F && c != 0x00D7 && c != 0x00F7) || (c >= 0x0400 && c <= 0x04FF);
}

bool IsApostrophe(char16_t c) {
    return c == u'\'' || c == u'\u2019';
}

bool HoldsRare(std::u16string_view word, std::u16string_view rare) {
    return word.find_first_of(rare) != std::u16string_view::npos;
}

/// A stable 64-bit hash (FNV-1a) of a word: the tie-breaker of the order, the same on every machine.
std::uint64_t Hash(std::u16string_view word) {
    // std::hash may give other values in another library, which would change the packs. A change
    // here reorders words of one length, so the packs would have to be made again.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char16_t c : word) {
        hash ^= static_cast<std::uint64_t>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

/// What the order rules need to know of a word.
struct Item {
    // Both views point into the entries or the pack, which must outlive the items.
    std::u16string_view word;
    std::u16string_view category;
    int tier = 0;
    bool rare = false;
};

/// Whether the word at `index` keeps the order's local rules with its neighbours in `sequence`: a
/// first letter and a category of its own, and no run of RARE_WINDOW words around it with more
/// than MAX_RARE_IN_WINDOW rare ones; in the opening, a tier-1 word.
bool LocalOk(const std::vector<Item>& items, const std::vector<std::size_t>& sequence, std::size_t index) {
    // Reads only what is in the sequence so far, so it serves both a list still growing and a full
    // one. Words must not be empty, as front() is called on them.
    const Item& item = items[sequence[index]];
    if (index < OPENING_WORDS && (item.tier != 1 || item.word.size() > MAX_TIER_ONE_LETTERS))
        return false;
    for (const std::size_t other : {index - 1, index + 1}) {
        if (other >= sequence.size())  // index - 1 wraps for the first word
            continue;
        const Item& neighbour = items[sequence[other]];
        if (neighbour.word.front() == item.word.front())
            return false;
        if (!item.category.empty() && neighbour.category == item.category)
            return false;
    }
    // A common word cannot raise the number of rare ones in a window, so only a rare word needs
    // the count.
    if (!item.rare)
        return true;
    // The earliest window that still holds index. With a window of 10, index 12 gives 3, and the
    // windows 3..12 to 12..21 are counted; index 4 gives 0. Windows that reach past the end of the
    // sequence are cut short and counted all the same.
    const std::size_t first = index + 1 >= RARE_WINDOW ? index + 1 - RARE_WINDOW : 0;
    for (std::size_t start = first; start <= index && start < sequence.size(); ++start) {
        std::size_t rare = 0;
        for (std::size_t i = start; i < start + RARE_WINDOW && i < sequence.size(); ++i)
            rare += items[sequence[i]].rare ? 1 : 0;
        if (rare > MAX_RARE_IN_WINDOW)
            return false;
    }
    return true;
}

// Only the last block can be left out, so means[k] belongs to the words from k * BLOCK_WORDS on.
// With blocks of 100, 240 words give two means and 250 give three; a first block counts however
// short it is.
std::vector<double> BlockMeans(const std::vector<Item>& items, const std::vector<std::size_t>& sequence) {
    std::vector<double> means;
    for (std::size_t start = 0; start < sequence.size(); start += BLOCK_WORDS) {
        const std::size_t end = std::min(sequence.size(), start + BLOCK_WORDS);
        if (start > 0 && end - start < BLOCK_WORDS / 2)
            break;  // a short last block is too small to have a mean that says much
        double letters = 0;
        for (std::size_t i = start; i < end; ++i)
            letters += static_cast<double>(items[sequence[i]].word.size());
        means.push_back(letters / static_cast<double>(end - start));
    }
    return means;
}

/// The first block whose mean length falls more than MAX_MEAN_LENGTH_DROP below the one before, or
/// 0 when none does.
std::size_t FallingBlock(const std::vector<double>& means) {
    // Block 0 has none before it, which frees 0 to mean that no block falls. The 1e-9 keeps
    // rounding from turning a fall of just the allowed size into a breach.
    for (std::size_t k = 1; k < means.size(); ++k)
        if (means[k] < means[k - 1] - MAX_MEAN_LENGTH_DROP - 1e-9)
            return k;
    return 0;
}

}  // namespace

const std::vector<LanguageRules>& ShippedLanguages() {
    // Made once, at the first call, so the returned reference stays valid. The name also makes the
    // file names and the Language value of the JSON.
    static const std::vector<LanguageRules> languages = {
        {Languages::English, "English", 2000, u"qxjz", "EnemyNames.json"},
        {Languages::Russian, "Russian", 1500, u"эъщюё", "EnemyNamesRussian.json"},
    };
    return languages;
}

// Stops at the first line it cannot read, throwing through FailContent, and leaves the rules on
// content to CheckSources. A list with a header and no entries is read as empty.
std::vector<SourceEntry> ParseSourceList(std::string_view bytes, const std::string& path) {
    if (!engine::text::ToUtf16Strict(bytes))
        Scriptable::FailContent(path, "file", "is not UTF-8");
    std::vector<SourceEntry> entries;
    bool header = false;
    const std::vector<std::string_view> lines = LinesOf(bytes);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::string_view line = lines[n];
        const std::string where = "line " + std::to_string(n + 1);
        if (Skipped(line))
            continue;
        if (!header) {
            if (line != HEADER)
                Scriptable::FailContent(
                    path, where, "the first line must be the header \"word<TAB>hint<TAB>category<TAB>tier\"");
            header = true;
            continue;
        }
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (fields.size() != 4)
            Scriptable::FailContent(
                path, where, "has " + std::to_string(fields.size()) + " fields apart by tabs; a line has 4");
        SourceEntry entry;
        entry.word = engine::text::ToUtf16(fields[0]);
        entry.hint = engine::text::ToUtf16(fields[1]);
        entry.category = engine::text::ToUtf16(fields[2]);
        const std::string_view tier = fields[3];
        // One digit and nothing else: "10", " 1" and an empty field are refused. 0 and 6 to 9 pass
        // here and become findings of CheckSources.
        if (tier.size() != 1 || tier[0] < '0' || tier[0] > '9')
            Scriptable::FailContent(path, where,
                                    "the tier \"" + engine::Excerpt(tier) + "\" is not a number from 1 to 5");
        entry.tier = tier[0] - '0';
        entry.line = n + 1;
        entries.push_back(std::move(entry));
    }
    if (!header)
        Scriptable::FailContent(path, "file", "has no header line");
    return entries;
}

std::vector<Finding> CheckSources(const std::vector<SourceEntry>& entries, const LanguageRules& rules,
                                  const std::string& path) {
    std::vector<Finding> found;
    const std::u16string_view alphabet = LanguagePack::AlphabetOf(rules.language);
    std::unordered_map<std::u16string, std::size_t> lineOf;
    std::size_t tierOne = 0;
    // One entry can collect several findings, as no test skips the ones after it. An empty word
    // passes the alphabet test, having no wrong letter, and is caught by the length.
    for (const SourceEntry& entry : entries) {
        const std::string where = LineOf(path, entry);
        const auto breach = [&](const std::string& rule) { found.push_back({where, rule}); };
        const std::size_t letters = entry.word.size();
        if (entry.word.find_first_not_of(alphabet) != std::u16string::npos)
            breach("a word is written in lower-case letters of the " + rules.name + " alphabet only");
        if (letters < MIN_LETTERS || letters > MAX_LETTERS)
            breach("has " + std::to_string(letters) + " letters; a word has " + std::to_string(MIN_LETTERS) +
                   " to " + std::to_string(MAX_LETTERS));
        if (!LanguagePack::IsCategoryKey(entry.category))
            breach("the category \"" + Utf8(entry.category) + "\" is not a known one");
        if (entry.tier < 1 || entry.tier > MAX_TIER)
            breach("the tier is " + std::to_string(entry.tier) + "; a tier is 1 to " +
                   std::to_string(MAX_TIER));
        if (entry.tier == 1) {
            ++tierOne;
            if (letters > MAX_TIER_ONE_LETTERS)
                breach("a tier-1 word has at most " + std::to_string(MAX_TIER_ONE_LETTERS) + " letters");
        }
        if (entry.hint.empty())
            breach("has no hint");
        if (entry.hint.size() > LanguagePack::MAX_HINT_CHARACTERS)
            breach("the hint has " + std::to_string(entry.hint.size()) + " characters; a hint has at most " +
                   std::to_string(LanguagePack::MAX_HINT_CHARACTERS));
        if (ShareAnswerPrefix(entry.word, entry.hint))
            breach("a word of the hint begins as the answer does");
        // try_emplace leaves the first entry in place, so a third copy is also reported against
        // the first line. Words are compared as written here, without folding.
        if (const auto [earlier, first] = lineOf.try_emplace(entry.word, entry.line); !first)
            breach("repeats the word of line " + std::to_string(earlier->second));
    }
    // Totals belong to the whole list, so their place has no line. Entries with breaches and
    // repeats are counted too.
    if (entries.size() < rules.minWords)
        found.push_back({path, "holds " + std::to_string(entries.size()) + " words; the " + rules.name +
                                   " pack holds at least " + std::to_string(rules.minWords)});
    if (tierOne < MIN_TIER_ONE_WORDS)
        found.push_back({path, "holds " + std::to_string(tierOne) + " tier-1 words; a pack holds at least " +
                                   std::to_string(MIN_TIER_ONE_WORDS)});
    return found;
}

// Works in three passes: a base order by tier and spread lengths, a greedy placing under the local
// rules, and a repair of block means. The result holds indices into entries. Entries with an empty
// word or a tier outside 1 to MAX_TIER are left out, so it can be shorter than entries. The same
// input gives the same order, on which content-check relies.
std::vector<std::size_t> ServingOrder(const std::vector<SourceEntry>& entries, const LanguageRules& rules) {
    std::vector<Item> items;
    items.reserve(entries.size());
    for (const SourceEntry& entry : entries)
        items.push_back({entry.word, entry.category, entry.tier, HoldsRare(entry.word, rules.rareLetters)});

    // Tier by tier; inside a tier, the words sorted by length are dealt out along the golden-ratio
    // sequence, so that any run of the tier holds long and short words alike.
    std::vector<std::size_t> base;
    for (int tier = 1; tier <= MAX_TIER; ++tier) {
        std::vector<std::size_t> group;
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].tier == tier && !items[i].word.empty())
                group.push_back(i);
        // The hash mixes words of one length, where the alphabet would put equal first letters
        // side by side. The word itself decides if two hashes are equal.
        std::sort(group.begin(), group.end(), [&](std::size_t a, std::size_t b) {
            if (items[a].word.size() != items[b].word.size())
                return items[a].word.size() < items[b].word.size();
            return Hash(items[a].word) != Hash(items[b].word) ? Hash(items[a].word) < Hash(items[b].word)
                                                              : items[a].word < items[b].word;
        });
        std::vector<std::pair<double, std::size_t>> keyed;
        const double golden = (std::sqrt(5.0) - 1.0) / 2.0;
        // The key is the fraction of (n + 1) * 0.618. Five words by length get 0.62, 0.24, 0.85,
        // 0.47 and 0.09, so after sorting they stand as 5th, 2nd, 4th, 1st, 3rd.
        for (std::size_t n = 0; n < group.size(); ++n) {
            const double key = static_cast<double>(n + 1) * golden;
            keyed.emplace_back(key - std::floor(key), group[n]);
        }
        std::sort(keyed.begin(), keyed.end());
        for (const auto& [key, index] : keyed) base.push_back(index);
    }

    // Greedy: the first waiting word, within a short look-ahead, that keeps the local rules; when
    // none does, the first waiting word goes to the earliest place after the opening where it fits.
    constexpr std::size_t LOOK_AHEAD = 60;
    std::vector<std::size_t> sequence;
    std::vector<std::size_t> waiting = base;
    // Each round takes exactly one word from waiting and puts it in the sequence, so the loop ends
    // and no word is lost.
    while (!waiting.empty()) {
        bool placed = false;
        for (std::size_t j = 0; j < waiting.size() && j < LOOK_AHEAD && !placed; ++j) {
            sequence.push_back(waiting[j]);
            if (LocalOk(items, sequence, sequence.size() - 1)) {
                // The words passed over keep their order and are tried first at the next place.
                waiting.erase(waiting.begin() + static_cast<std::ptrdiff_t>(j));
                placed = true;
            } else {
                sequence.pop_back();
            }
        }
        if (placed)
            continue;
        const std::size_t word = waiting.front();
        waiting.erase(waiting.begin());
        // Starting at the end of the opening keeps the opening words where they are. While the
        // opening is not yet full, the end of the sequence is the only place tried.
        for (std::size_t at = std::min(OPENING_WORDS, sequence.size()); at <= sequence.size() && !placed;
             ++at) {
            sequence.insert(sequence.begin() + static_cast<std::ptrdiff_t>(at), word);
            bool ok = LocalOk(items, sequence, at);
            // The insertion parts two neighbours and moves later words on by one, so each word
            // that could share a window with the new one is tested again.
            for (std::size_t near = at >= RARE_WINDOW ? at - RARE_WINDOW : 0;
                 ok && near < sequence.size() && near <= at + RARE_WINDOW; ++near)
                ok = LocalOk(items, sequence, near);
            if (ok)
                placed = true;
            else
                sequence.erase(sequence.begin() + static_cast<std::ptrdiff_t>(at));
        }
        if (!placed)
            sequence.push_back(word);  // the check will say which rule it breaks
    }

    // Repair: while a block's mean length falls too far below the one before, swap a short word of
    // it for a longer word of the same tier further on, where both keep the local rules.
    for (int round = 0; round < 2000; ++round) {
        const std::size_t block = FallingBlock(BlockMeans(items, sequence));
        if (block == 0)
            break;
        bool swapped = false;
        const std::size_t start = block * BLOCK_WORDS;
        const std::size_t end = std::min(sequence.size(), start + BLOCK_WORDS);
        std::vector<std::size_t> shortFirst;
        for (std::size_t i = start; i < end; ++i) shortFirst.push_back(i);
        std::stable_sort(shortFirst.begin(), shortFirst.end(), [&](std::size_t a, std::size_t b) {
            return items[sequence[a]].word.size() < items[sequence[b]].word.size();
        });
        for (std::size_t s = 0; s < shortFirst.size() && !swapped; ++s) {
            const std::size_t i = shortFirst[s];
            // Partners come only from behind the block, so the blocks before it, which have passed
            // the measure, do not change.
            for (std::size_t j = end; j < sequence.size() && !swapped; ++j) {
                const Item& a = items[sequence[i]];
                const Item& b = items[sequence[j]];
                // Swapping inside one tier keeps the order of the tiers, and a strictly longer
                // word makes sure that the block's mean rises.
                if (b.tier != a.tier || b.word.size() <= a.word.size())
                    continue;
                std::swap(sequence[i], sequence[j]);
                // Both ends of the swap are tested with their surroundings. A breach that was
                // already there refuses the swap as well, and it is undone.
                bool ok = true;
                for (const std::size_t at : {i, j})
                    for (std::size_t near = at >= RARE_WINDOW ? at - RARE_WINDOW : 0;
                         ok && near < sequence.size() && near <= at + RARE_WINDOW; ++near)
                        ok = LocalOk(items, sequence, near);
                if (ok)
                    swapped = true;
                else
                    std::swap(sequence[i], sequence[j]);
            }
        }
        if (!swapped)
            break;  // the check will name the block
    }
    return sequence;
}

std::string PackJson(const std::vector<SourceEntry>& entries, const std::vector<std::size_t>& order,
                     const LanguageRules& rules) {
    // The three arrays run side by side: place n of each belongs to one word. ordered_json keeps
    // Language in front, where plain json would sort the keys.
    nlohmann::ordered_json json;
    json["Language"] = rules.name;
    json["Words"] = nlohmann::json::array();
    json["Hints"] = nlohmann::json::array();
    json["Categories"] = nlohmann::json::array();
    for (const std::size_t i : order) {
        json["Words"].push_back(Utf8(entries[i].word));
        json["Hints"].push_back(Utf8(entries[i].hint));
        json["Categories"].push_back(Utf8(entries[i].category));
    }
    // The last argument keeps Cyrillic as letters instead of escape codes. content-check compares
    // this text byte for byte, so after a change to the layout the packs must be made again.
    return json.dump(2, ' ', false) + "\n";
}

std::vector<Finding> CheckOrder(const LanguagePack& pack, const LanguageRules& rules,
                                const std::string& path) {
    std::vector<Finding> found;
    const std::vector<std::u16string>& words = pack.Words;
    std::vector<Item> items;
    std::vector<std::size_t> sequence;
    for (std::size_t i = 0; i < words.size(); ++i) {
        // A pack holds no tiers: the 1 only fills the field and is not read below, and the opening
        // is judged by word length.
        items.push_back({words[i], pack.CategoryOf(i), 1, HoldsRare(words[i], rules.rareLetters)});
        sequence.push_back(i);
    }
    for (std::size_t i = 0; i < words.size() && i < OPENING_WORDS; ++i)
        if (words[i].size() < MIN_LETTERS || words[i].size() > MAX_TIER_ONE_LETTERS)
            found.push_back({EntryOf(path, i, words[i]), "the first " + std::to_string(OPENING_WORDS) +
                                                             " words have " + std::to_string(MIN_LETTERS) +
                                                             " to " + std::to_string(MAX_TIER_ONE_LETTERS) +
                                                             " letters"});
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (!words[i].empty() && !words[i - 1].empty() && words[i].front() == words[i - 1].front())
            found.push_back({EntryOf(path, i, words[i]), "begins with the letter of the word before it"});
        if (!pack.CategoryOf(i).empty() && pack.CategoryOf(i) == pack.CategoryOf(i - 1))
            found.push_back({EntryOf(path, i, words[i]), "has the category of the word before it"});
    }
    for (std::size_t start = 0; start + RARE_WINDOW <= words.size(); ++start) {
        std::size_t rare = 0;
        for (std::size_t i = start; i < start + RARE_WINDOW; ++i) rare += items[i].rare ? 1 : 0;
        if (rare > MAX_RARE_IN_WINDOW) {
            found.push_back({path + ": Words[" + std::to_string(start) + ".." +
                                 std::to_string(start + RARE_WINDOW - 1) + "]",
                             std::to_string(rare) + " of " + std::to_string(RARE_WINDOW) +
                                 " words in a row hold one of \"" + Utf8(rules.rareLetters) + "\"; at most " +
                                 std::to_string(MAX_RARE_IN_WINDOW) + " may"});
            // The loop adds one more, so after a finding for 60..69 the next window starts at 70.
            start += RARE_WINDOW - 1;  // one finding for a cluster
        }
    }
    const std::vector<double> means = BlockMeans(items, sequence);
    for (std::size_t k = 1; k < means.size(); ++k)
        if (means[k] < means[k - 1] - MAX_MEAN_LENGTH_DROP - 1e-9) {
            char numbers[64];
            std::snprintf(numbers, sizeof numbers, "%.2f after %.2f", means[k], means[k - 1]);
            found.push_back(
                {path + ": Words[" + std::to_string(k * BLOCK_WORDS) + "..]",
                 "the block's mean length is " + std::string(numbers) + "; it may fall by at most 0.3"});
        }
    return found;
}

std::vector<EndingRule> ParseEndings(std::string_view bytes) {
    std::vector<EndingRule> rules;
    for (const std::string_view line : LinesOf(bytes)) {
        if (Skipped(line))
            continue;
        // WordsOf keeps letters and inner apostrophes alone, so an ending written as -s is read as
        // s. A third word on the line is ignored; without a second one the ending is taken off and
        // nothing put in its place.
        std::vector<std::u16string> words = WordsOf(engine::text::ToUtf16(line));
        if (words.empty())
            continue;
        rules.push_back({words[0], words.size() > 1 ? words[1] : u""});
    }
    return rules;
}

std::vector<std::pair<std::u16string, std::u16string>> ParsePairs(std::string_view bytes) {
    std::vector<std::pair<std::u16string, std::u16string>> pairs;
    for (const std::string_view line : LinesOf(bytes)) {
        if (Skipped(line))
            continue;
        const std::vector<std::u16string> words = WordsOf(engine::text::ToUtf16(line));
        // Folded here because CheckNearDuplicates looks up folded words; a line with fewer than
        // two words is passed over.
        if (words.size() >= 2)
            pairs.emplace_back(Folded(words[0]), Folded(words[1]));
    }
    return pairs;
}

// Files every word under itself and under the stems its endings leave, then reports the words that
// meet under one stem. This finds forms where neither word is the start of the other: berries and
// berry meet at "berry", пчела and пчёлка at "пчел".
std::vector<Finding> CheckNearDuplicates(
    const std::vector<std::u16string>& words, const std::vector<EndingRule>& endings,
    const std::vector<std::pair<std::u16string, std::u16string>>& allowed, const std::string& path) {
    std::set<std::pair<std::u16string, std::u16string>> allowedPairs;
    for (const auto& [a, b] : allowed) {
        allowedPairs.emplace(a, b);
        allowedPairs.emplace(b, a);
    }
    std::unordered_map<std::u16string, std::size_t> wordIndex;
    for (std::size_t i = 0; i < words.size(); ++i) wordIndex.try_emplace(Folded(words[i]), i);

    std::map<std::u16string, std::vector<std::size_t>> byStem;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::u16string word = Folded(words[i]);
        // The word is its own stem, which lets cats, cut to "cat", meet cat.
        std::set<std::u16string> stems{word};
        for (const EndingRule& rule : endings) {
            const std::u16string ending = Folded(rule.ending);
            if (ending.empty() || word.size() <= ending.size() ||
                word.compare(word.size() - ending.size(), ending.size(), ending) != 0)
                continue;
            std::u16string stem = word.substr(0, word.size() - ending.size()) + Folded(rule.replacement);
            // A very short stem says little, unless it is a word itself (ёж, ёжик).
            if (stem.size() >= MIN_LETTERS || wordIndex.contains(stem))
                stems.insert(std::move(stem));
        }
        for (const std::u16string& stem : stems) byStem[stem].push_back(i);
    }
    std::vector<Finding> found;
    std::set<std::pair<std::size_t, std::size_t>> said;
    for (const auto& [stem, indices] : byStem)
        for (std::size_t a = 0; a < indices.size(); ++a)
            for (std::size_t b = a + 1; b < indices.size(); ++b) {
                const std::size_t first = indices[a];
                const std::size_t second = indices[b];
                const std::u16string one = Folded(words[first]);
                const std::u16string other = Folded(words[second]);
                // The set said is asked last, so only a pair to be reported is marked; a pair that
                // meets at several stems is reported for the first of them. Two words with one
                // folded form are passed over here.
                if (one == other || allowedPairs.contains({one, other}) ||
                    !said.emplace(first, second).second)
                    continue;
                found.push_back({EntryOf(path, second, words[second]),
                                 "looks like a form of Words[" + std::to_string(first) + "] \"" +
                                     Utf8(words[first]) + "\" (both come to \"" + Utf8(stem) +
                                     "\"); list the pair in AllowedPairs.txt if they are two words"});
            }
    return found;
}

std::vector<std::u16string> WordsOf(std::u16string_view text) {
    std::vector<std::u16string> words;
    std::u16string current;
    // An apostrophe stays inside a word only between letters and is stored straight: o'clock is
    // one word, while cats' ends before the sign. Hyphens, digits and spaces part words.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (IsLetter(c)) {
            current += c;
        } else if (IsApostrophe(c) && !current.empty() && i + 1 < text.size() && IsLetter(text[i + 1])) {
            current += u'\'';
        } else if (!current.empty()) {
            words.push_back(std::move(current));
            current.clear();
        }
    }
    if (!current.empty())
        words.push_back(std::move(current));
    return words;
}

bool ShareAnswerPrefix(std::u16string_view answer, std::u16string_view hint) {
    const std::u16string folded = Folded(answer);
    // An answer shorter than SHARED_PREFIX_LETTERS counts whole: cat looks for "cat", snowman for
    // "snow". An empty prefix must be refused, as every word starts with it.
    const std::u16string prefix = folded.substr(0, std::min(SHARED_PREFIX_LETTERS, folded.size()));
    if (prefix.empty())
        return false;
    for (const std::u16string& word : WordsOf(hint))
        if (Folded(word).starts_with(prefix))
            return true;
    return false;
}

std::vector<Finding> CheckNames(const LanguagePack& names, std::string_view denyList,
                                const std::string& path) {
    std::vector<Finding> found;
    if (names.Words.size() < MIN_NAMES)
        found.push_back({path, "holds " + std::to_string(names.Words.size()) +
                                   " names; a list holds at least " + std::to_string(MIN_NAMES)});
    std::vector<std::u16string> denied;
    for (const std::string_view line : LinesOf(denyList))
        if (!Skipped(line))
            for (std::u16string& word : WordsOf(engine::text::ToUtf16(line))) denied.push_back(Folded(word));
    std::unordered_map<std::u16string, std::size_t> seen;
    for (std::size_t i = 0; i < names.Words.size(); ++i) {
        const std::u16string name = Folded(names.Words[i]);
        const std::string where = EntryOf(path, i, names.Words[i]);
        if (const auto [earlier, first] = seen.try_emplace(name, i); !first)
            found.push_back({where, "repeats Words[" + std::to_string(earlier->second) + "]"});
        // An entry is found anywhere in the name, so "knob" refuses Pickleknob. The search ends at
        // the first hit, and a name gets at most one such finding.
        for (const std::u16string& entry : denied)
            if (name.find(entry) != std::u16string::npos) {
                found.push_back({where, "holds \"" + Utf8(entry) + "\", which the deny list refuses"});
                break;
            }
    }
    return found;
}

std::string PackReport(const LanguagePack& pack, const std::string& path) {
    std::string report = path + ": " + std::to_string(pack.Words.size()) + " words\n  per length:";
    std::map<std::size_t, std::size_t> lengths;
    for (const std::u16string& word : pack.Words) ++lengths[word.size()];
    for (const auto& [letters, count] : lengths)
        report += std::string(" ") + std::to_string(letters) + ":" + std::to_string(count);
    report += "\n  per category:";
    std::map<std::u16string, std::size_t> categories;
    for (std::size_t i = 0; i < pack.Words.size(); ++i) ++categories[std::u16string(pack.CategoryOf(i))];
    for (const std::u16string_view key : LanguagePack::CATEGORY_KEYS)
        if (const auto it = categories.find(std::u16string(key)); it != categories.end())
            report += std::string(" ") + Utf8(key) + ":" + std::to_string(it->second);
    if (const auto it = categories.find(u""); it != categories.end())
        report += std::string(" (none):") + std::to_string(it->second);

    // The five letters fewest words hold, and where in the order those words stand.
    const std::u16string_view alphabet = LanguagePack::AlphabetOf(pack.Language);
    std::vector<std::pair<std::size_t, char16_t>> counts;
    for (const char16_t letter : alphabet) {
        std::size_t count = 0;
        for (const std::u16string& word : pack.Words)
            count += word.find(letter) != std::u16string::npos ? 1 : 0;
        counts.emplace_back(count, letter);
    }
    std::stable_sort(counts.begin(), counts.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string unused;
    while (!counts.empty() && counts.front().first == 0) {
        unused += std::string(" ") + Utf8(std::u16string(1, counts.front().second));
        counts.erase(counts.begin());
    }
    if (!unused.empty())
        report += "\n  letters no word holds:" + unused;
    report += "\n  rarest letters (the words that hold them, by place in the order):";
    for (std::size_t r = 0; r < counts.size() && r < 5; ++r) {
        const char16_t letter = counts[r].second;
        report += std::string("\n    ") + Utf8(std::u16string(1, letter)) + " in " +
                  std::to_string(counts[r].first) + ":";
        // Counts every word that holds the letter, also past the 12 places that are printed, so
        // that the dots can be added.
        std::size_t shown = 0;
        std::size_t previous = 0;
        std::size_t closest = 0;
        for (std::size_t i = 0; i < pack.Words.size(); ++i) {
            if (pack.Words[i].find(letter) == std::u16string::npos)
                continue;
            // Places rise, so the closest two are always next to each other in the list: 0, 4 and
            // 6 give 2. As two places differ by at least 1, 0 is free to mean none found yet.
            if (shown > 0 && (closest == 0 || i - previous < closest))
                closest = i - previous;
            if (shown++ < 12)
                report += std::string(" ") + std::to_string(i);
            previous = i;
        }
        if (shown > 12)
            report += " ...";
        if (closest > 0)
            report += std::string(" (closest two ") + std::to_string(closest) + " apart)";
    }
    return report + "\n";
}

}  // namespace tarvel::ContentTools
