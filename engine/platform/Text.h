#pragma once
/// Text conversions on ICU: UTF-8 at files and the console, UTF-16 inside the game, and case mapping
/// by the rules of the current culture (the process locale, as the device's would be).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::text {

/// UTF-8 to UTF-16; ill-formed bytes become U+FFFD.
std::u16string ToUtf16(std::string_view utf8);
/// UTF-8 to UTF-16, or nothing if the bytes are not well-formed UTF-8.
std::optional<std::u16string> ToUtf16Strict(std::string_view utf8);
/// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view utf16);

/// Culture-aware case mapping of a whole text.
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);
/// Culture-aware upper case of text that begins a word followed by lower-case letters (a name's
/// first character): the culture's rules, less Greek's dropping of accents, which belongs to words
/// written all in capitals (άννα begins Άννα, in capitals ΑΝΝΑ).
std::u16string ToUpperAsInitial(std::u16string_view text);

/// Where the characters a reader sees (grapheme clusters: a letter with its accents, an emoji with
/// its modifiers and joiners, a flag) begin and end in UTF-16 text, by ICU's character break
/// iterator. The text is not copied: it must outlive the object. A call costs the stretch of text it
/// walks, never the whole text's length.
class CharacterBreaks {
public:
    explicit CharacterBreaks(std::u16string_view text);
    ~CharacterBreaks();
    CharacterBreaks(const CharacterBreaks&) = delete;
    CharacterBreaks& operator=(const CharacterBreaks&) = delete;

    /// The first boundary after `offset`; the text's size when there is none.
    std::size_t Following(std::size_t offset);
    /// The last boundary before `offset`; 0 when there is none.
    std::size_t Preceding(std::size_t offset);
    /// Whether `offset` lies between two characters (the text's start and end do).
    bool IsBoundary(std::size_t offset);

private:
    struct Iterator;
    std::unique_ptr<Iterator> _iterator;
    std::size_t _size;
};

/// The length of the longest start of `text` that is at most `limit` units long and ends between
/// two characters, never inside a surrogate pair or a grapheme cluster.
std::size_t CharacterCut(std::u16string_view text, std::size_t limit);

/// A place where a line may end: after `offset` UTF-16 units. `hard` when it must (a line break).
struct LineBreak {
    std::size_t offset = 0;
    bool hard = false;
};
/// Every place where a line of `text` may end, in order, by ICU's line break iterator for the
/// current culture: after a space, a hyphen, between two ideographs, ... The text's end is the last.
std::vector<LineBreak> LineBreaks(std::u16string_view text);

/// Sets the culture used by the case mappings ("en_US", "ru_RU", "tr_TR", ...). The default is the
/// process locale from the environment.
void SetCulture(const std::string& locale);

}  // namespace engine::text
