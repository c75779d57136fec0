/*
 * Turns the bytes of a pack file into a LanguagePack, and answers questions about a loaded one.
 * Parsing settles the language first, because it picks the alphabet, then reads the words and
 * hints, checks each word beside the hint at the same index, and takes the categories last. The
 * first broken rule throws, so no half-checked pack reaches a caller; repeated words are only
 * counted and logged. Text becomes UTF-16 on reading, and limits count characters rather than
 * units.
 */
#include "game/scriptable/LanguagePack.h"

#include <nlohmann/json.hpp>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/platform/Text.h"

namespace tarvel::Scriptable {
namespace {

std::vector<std::u16string> ReadTexts(const nlohmann::json& json, const char* key, const std::string& path) {
    if (!json.contains(key) || !json[key].is_array())
        FailContent(path, key, "must be a list of texts");
    std::vector<std::u16string> texts;
    texts.reserve(json[key].size());
    for (std::size_t i = 0; i < json[key].size(); ++i) {
        const auto& item = json[key][i];
        if (!item.is_string())
            FailContent(path, std::string(key) + "[" + std::to_string(i) + "]", "must be a text");
        texts.push_back(engine::text::ToUtf16(item.get_ref<const std::string&>()));
    }
    return texts;
}

// UTF-16 writes a character above U+FFFF as two units, a high surrogate then a low one; the two
// ranges do not overlap, so a unit shows which half it is.
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

/// How many characters (code points) the text holds.
std::size_t CharacterCount(std::u16string_view text) {
    // A pair moves i by two and the count by one; a surrogate without its partner counts as one
    // character. For a letter, a pair and a letter, i goes 0, 1, 3 and the count ends at 3 for 4
    // units.
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i, ++count)
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1]))
            ++i;
    return count;
}

/// `Words[3] "cat"`: the entry of a text of the list, with the text shown short and printable.
std::string EntryOf(const char* list, std::size_t index, std::u16string_view text) {
    return std::string(list) + "[" + std::to_string(index) + "] \"" + engine::Excerpt(text) + "\"";
}

/// The first character of `word` that is not in `alphabet`, as its UTF-16 units; empty if none.
std::u16string_view ForeignCharacter(std::u16string_view word, std::u16string_view alphabet) {
    // Comparing single units is enough because each letter of both alphabets is one UTF-16 unit,
    // so half of a pair never matches. A pair is returned whole so that the error can show the
    // character. The result is a view into `word`, which must outlive it.
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (alphabet.find(word[i]) != std::u16string_view::npos)
            continue;
        const bool pair = IsHighSurrogate(word[i]) && i + 1 < word.size() && IsLowSurrogate(word[i + 1]);
        return word.substr(i, pair ? 2 : 1);
    }
    return {};
}

/// "Animal, Food, ...": the keys a category may have, for an error to list.
std::string KnownCategories() {
    std::string list;
    for (const std::u16string_view key : LanguagePack::CATEGORY_KEYS)
        list += (list.empty() ? "" : ", ") + engine::text::ToUtf8(key);
    return list;
}

}  // namespace

const std::u16string* LanguagePack::FirstUnplayed(const std::vector<std::u16string>& played) const {
    // The set holds views into `played`, not copies, and lives only for this call. A word listed
    // twice in `Words` is passed over at both places once it has been played, which is why a
    // repeated word is served once.
    std::unordered_set<std::u16string_view> done;
    done.reserve(played.size());
    done.insert(played.begin(), played.end());
    for (const std::u16string& word : Words)
        if (!done.contains(word))
            return &word;
    return nullptr;
}

bool LanguagePack::IsCategoryKey(std::u16string_view key) {
    for (const std::u16string_view known : CATEGORY_KEYS)
        if (known == key)
            return true;
    return false;
}

std::u16string_view LanguagePack::CategoryOf(std::size_t index) const {
    return index < Categories.size() ? std::u16string_view(Categories[index]) : std::u16string_view();
}

LanguagePack LoadLanguagePack(const std::string& path, PackRules rules) {
    return ParseLanguagePack(ReadContentFile(path), path, rules);
}

LanguagePack ParseLanguagePack(std::string_view bytes, const std::string& path, PackRules rules) {
    const nlohmann::json json = ParseContentJson(bytes, path);
    if (!json.is_object())
        FailContent(path, "file", "must be a JSON object");
    // Nothing reads `top` afterwards; it is built because doing so refuses keys outside this list,
    // such as a misspelt "Hint".
    const ContentObject top(json, path, "", {"Language", "Words", "Hints", "Categories"});

    LanguagePack pack;
    const std::string language =
        json.contains("Language") && json["Language"].is_string() ? json["Language"].get<std::string>() : "";
    if (language == "English") {
        pack.Language = LanguagePack::Languages::English;
    } else if (language == "Russian") {
        pack.Language = LanguagePack::Languages::Russian;
    } else {
        FailContent(path, "Language", "must be \"English\" or \"Russian\"");
    }
    pack.Words = ReadTexts(json, "Words", path);
    // Battle words need hints, so a missing list fails inside ReadTexts. For names the list may be
    // absent, but one that is there must still be a list of texts.
    pack.Hints = json.contains("Hints") || rules == PackRules::Words ? ReadTexts(json, "Hints", path)
                                                                     : std::vector<std::u16string>{};

    if (pack.Words.empty())
        FailContent(path, "Words", "the pack holds no words");
    const std::u16string_view alphabet = LanguagePack::AlphabetOf(pack.Language);
    // The keys are views into pack.Words, so that vector must not change while this map is in use.
    std::unordered_map<std::u16string_view, std::size_t> firstIndex;
    std::string firstRepeat;
    std::size_t repeats = 0;
    for (std::size_t i = 0; i < pack.Words.size(); ++i) {
        const std::u16string& word = pack.Words[i];
        const std::string entry = EntryOf("Words", i, word);
        if (word.empty())
            FailContent(path, entry, "a word cannot be empty");
        // Before anything that walks the word: a huge one is refused at once.
        if (const std::size_t letters = CharacterCount(word); letters > LanguagePack::MAX_WORD_LETTERS)
            FailContent(path, entry,
                        "has " + std::to_string(letters) + " letters; a word has at most " +
                            std::to_string(LanguagePack::MAX_WORD_LETTERS));
        // Names may carry capitals, so the alphabet check runs on the lower-case form: "Anna" is
        // tested as "anna".
        const std::u16string lower = engine::text::ToLower(word);
        if (rules == PackRules::Words && lower != word)
            FailContent(path, entry, "must be in lower case");
        if (const std::u16string_view foreign = ForeignCharacter(lower, alphabet); !foreign.empty())
            FailContent(
                path, entry,
                "the letter '" + engine::Excerpt(foreign) + "' is not in the " + language + " alphabet");
        if (rules == PackRules::Words) {
            if (i >= pack.Hints.size())
                FailContent(path, entry, "has no hint");
            if (const std::size_t length = CharacterCount(pack.Hints[i]);
                length > LanguagePack::MAX_HINT_CHARACTERS)
                FailContent(path, EntryOf("Hints", i, pack.Hints[i]),
                            "has " + std::to_string(length) + " characters; a hint has at most " +
                                std::to_string(LanguagePack::MAX_HINT_CHARACTERS));
        }
        // try_emplace keeps the index already stored, so a repeat is reported against the first
        // occurrence. `repeats` grows only on a repeat, and the text is made for the first one
        // alone: cat, dog, cat, cat reports that Words[2] repeats Words[0] and ends with a count
        // of 2, logged as 1 more.
        if (const auto [earlier, first] = firstIndex.try_emplace(word, i); !first && repeats++ == 0)
            firstRepeat = entry + " repeats Words[" + std::to_string(earlier->second) + "]";
    }
    if (json.contains("Categories")) {
        pack.Categories = ReadTexts(json, "Categories", path);
        if (pack.Categories.size() != pack.Words.size())
            FailContent(path, "Categories",
                        "has " + std::to_string(pack.Categories.size()) +
                            " entries; it needs one per word (" + std::to_string(pack.Words.size()) + ")");
        for (std::size_t i = 0; i < pack.Categories.size(); ++i)
            if (!LanguagePack::IsCategoryKey(pack.Categories[i]))
                FailContent(path, EntryOf("Categories", i, pack.Categories[i]),
                            "is not a known category (" + KnownCategories() + ")");
    }
    // Harmless content, so not refused; but said once, in case the repeat was a slip.
    if (repeats > 0)
        engine::Log::Info(path + ": " + firstRepeat +
                          (repeats > 1 ? " (and " + std::to_string(repeats - 1) + " more repeats)" : "") +
                          (rules == PackRules::Words
                               ? "; a repeated word is served once, with the hint of its first occurrence"
                               : "; a repeated name stays in the list, drawn as often as it is listed"));
    return pack;
}

}  // namespace tarvel::Scriptable
