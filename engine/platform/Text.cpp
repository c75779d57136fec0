/*
 * Converts text between UTF-8 and UTF-16, maps case, and finds character and line boundaries, with
 * ICU doing the work except in the strict decoder. `Wrap` and `Unwrap` carry text into and out of
 * ICU's string type by copying it. The case mappings and `LineBreaks` read one shared locale,
 * which `SetCulture` replaces, so their results depend on the last call to it. Character
 * boundaries use the root locale and are not affected.
 */
#include "engine/platform/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <stdexcept>

#include "engine/core/ProcessState.h"

namespace engine::text {
namespace {

// A static inside a function is made on first use, so code that runs while other statics are being
// set up can call this too. The reference lets `SetCulture` and the reset function below assign a
// new locale in place.
icu::Locale& Culture() {
    static icu::Locale culture = icu::Locale::getDefault();
    return culture;
}

// This constructor copies the units, so the case mappings can change the result in place without
// touching the caller's text.
icu::UnicodeString Wrap(std::u16string_view text) {
    return icu::UnicodeString(text.data(), static_cast<int32_t>(text.size()));
}

std::u16string Unwrap(const icu::UnicodeString& text) {
    return std::u16string(text.getBuffer(), static_cast<std::size_t>(text.length()));
}

}  // namespace

std::u16string ToUtf16(std::string_view utf8) {
    return Unwrap(
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size()))));
}

// Decodes by hand and gives up at the first ill-formed sequence. The three bytes E2 82 AC give
// `more` 2 and `code` 2, then 0x82, then 0x20AC, which goes out as one unit.
std::optional<std::u16string> ToUtf16Strict(std::string_view utf8) {
    // One pass of our own: the save's reader converts every word with it. A UTF-16 text has at most
    // as many units as its UTF-8 has bytes; a short one is made on the stack first, so that the
    // string made of it is only as long as it must be (a short word then needs no heap at all).
    constexpr std::size_t SHORT = 64;
    char16_t onStack[SHORT];
    std::u16string onHeap;
    if (utf8.size() > SHORT)
        onHeap.resize(utf8.size());
    // The string has its full size before this pointer is taken, so writing through it never meets
    // a reallocation.
    char16_t* const start = utf8.size() > SHORT ? onHeap.data() : onStack;
    char16_t* to = start;
    const auto* at = reinterpret_cast<const unsigned char*>(utf8.data());
    const unsigned char* const end = at + utf8.size();
    const auto continuation = [](unsigned char byte) { return (byte & 0xC0) == 0x80; };
    while (at < end) {
        const unsigned char lead = *at;
        if (lead < 0x80) {
            *to++ = lead;
            ++at;
            continue;
        }
        std::size_t more = 0;
        char32_t code = 0;
        char32_t lowest = 0;
        // The leads C0 and C1 are left out because they could only spell codes below 0x80, which
        // belong in one byte.
        if (lead >= 0xC2 && lead <= 0xDF) {
            more = 1, code = lead & 0x1F, lowest = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            more = 2, code = lead & 0x0F, lowest = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            more = 3, code = lead & 0x07, lowest = 0x10000;
        } else {
            return std::nullopt;  // a continuation byte, an overlong two-byte lead or no lead at all
        }
        // A sequence takes `more` + 1 bytes: a three-byte lead with two bytes left (2 <= 2) is cut
        // short, and is refused before `at[i]` could read past the end.
        if (static_cast<std::size_t>(end - at) <= more)
            return std::nullopt;
        for (std::size_t i = 1; i <= more; ++i) {
            if (!continuation(at[i]))
                return std::nullopt;
            code = (code << 6) | (at[i] & 0x3F);
        }
        // `lowest` refuses longer spellings than needed: E0 80 80 decodes to 0, below 0x800. The
        // other tests refuse F4 90 80 80 (0x110000) and ED A0 80 (the surrogate 0xD800).
        if (code < lowest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return std::nullopt;
        at += more + 1;
        // Codes above the 16-bit range become a surrogate pair: 0x1F600 less 0x10000 is 0xF600,
        // giving D83D and DE00.
        if (code >= 0x10000) {
            *to++ = static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            *to++ = static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            *to++ = static_cast<char16_t>(code);
        }
    }
    const auto length = static_cast<std::size_t>(to - start);
    if (start == onStack)
        return std::u16string(onStack, length);
    onHeap.resize(length);
    return onHeap;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    Wrap(utf16).toUTF8String(out);
    return out;
}

// The result can differ in length from the input: "ß" becomes "SS". Offsets into the old text do
// not carry over.
std::u16string ToUpper(std::u16string_view text) {
    icu::UnicodeString s = Wrap(text);
    s.toUpper(Culture());
    return Unwrap(s);
}

std::u16string ToUpperAsInitial(std::u16string_view text) {
    // Compares the language alone, so "el_GR" counts as Greek. The root locale's rules keep the
    // accent.
    const bool greek = std::strcmp(Culture().getLanguage(), "el") == 0;
    icu::UnicodeString s = Wrap(text);
    s.toUpper(greek ? icu::Locale::getRoot() : Culture());
    return Unwrap(s);
}

std::u16string ToLower(std::u16string_view text) {
    icu::UnicodeString s = Wrap(text);
    s.toLower(Culture());
    return Unwrap(s);
}

// `utext_close` accepts null, so this also cleans up when the constructor of `CharacterBreaks`
// throws before the text was opened.
struct CharacterBreaks::Iterator {
    std::unique_ptr<icu::BreakIterator> breaks;
    UText* text = nullptr;
    ~Iterator() { utext_close(text); }
};

// ICU's offsets are `int32_t`, so the size is capped at INT32_MAX and text beyond that is not
// looked at.
CharacterBreaks::CharacterBreaks(std::u16string_view text)
    : _iterator(std::make_unique<Iterator>()),
      _size(std::min<std::size_t>(text.size(), static_cast<std::size_t>(INT32_MAX))) {
    UErrorCode status = U_ZERO_ERROR;
    // Character boundaries are the same in every culture: the root's rules.
    _iterator->breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    _iterator->text = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(_size), &status);
    if (U_SUCCESS(status) && _iterator->breaks)
        _iterator->breaks->setText(_iterator->text, status);
    if (U_FAILURE(status) || !_iterator->breaks)
        throw std::runtime_error(std::string("ICU cannot find character boundaries: ") + u_errorName(status));
}

CharacterBreaks::~CharacterBreaks() = default;

std::size_t CharacterBreaks::Following(std::size_t offset) {
    if (offset >= _size)
        return _size;
    const int32_t next = _iterator->breaks->following(static_cast<int32_t>(offset));
    return next == icu::BreakIterator::DONE ? _size : static_cast<std::size_t>(next);
}

std::size_t CharacterBreaks::Preceding(std::size_t offset) {
    if (offset == 0)
        return 0;
    if (offset > _size)
        return _size;
    const int32_t previous = _iterator->breaks->preceding(static_cast<int32_t>(offset));
    // In "a" followed by a surrogate pair, `Preceding(2)` has ICU step back to 1 and answer 0. The
    // loop then finds the boundary at 1, sees that the next one is 3, and returns 1.
    std::size_t found = previous == icu::BreakIterator::DONE ? 0 : static_cast<std::size_t>(previous);
    // ICU moves an offset inside a surrogate pair back to the pair's start before it looks: the
    // boundary at that start is still before `offset`.
    for (std::size_t next = Following(found); next < offset; next = Following(found)) found = next;
    return found;
}

bool CharacterBreaks::IsBoundary(std::size_t offset) {
    if (offset == 0 || offset == _size)
        return true;
    return offset < _size && _iterator->breaks->isBoundary(static_cast<int32_t>(offset));
}

// Can return 0 for a text that is not empty: "e" with a combining accent and a limit of 1 has no
// boundary at 1, and the one before it is 0.
std::size_t CharacterCut(std::u16string_view text, std::size_t limit) {
    if (limit >= text.size())
        return text.size();
    CharacterBreaks breaks(text);
    return breaks.IsBoundary(limit) ? limit : breaks.Preceding(limit);
}

std::vector<LineBreak> LineBreaks(std::u16string_view text) {
    std::vector<LineBreak> found;
    const auto size = std::min<std::size_t>(text.size(), static_cast<std::size_t>(INT32_MAX));
    if (size == 0)
        return found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createLineInstance(Culture(), status));
    UText* wrapped = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(size), &status);
    if (U_SUCCESS(status) && breaks)
        breaks->setText(wrapped, status);
    if (U_FAILURE(status) || !breaks) {
        // The `UText` is a raw pointer, so it must be closed by hand on this path as well as at
        // the end.
        utext_close(wrapped);
        throw std::runtime_error(std::string("ICU cannot find line breaks: ") + u_errorName(status));
    }
    // The iterator starts at offset 0 and `next` moves first, so 0 is not reported: "ab cd" gives
    // 3 and 5.
    for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
        // The status describes the boundary just reached, so it has to be read before the next
        // step. In "a\nb" the break at 2 is hard.
        const int32_t rule = breaks->getRuleStatus();
        found.push_back(
            {static_cast<std::size_t>(at), rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT});
    }
    utext_close(wrapped);
    return found;
}

void SetCulture(const std::string& locale) {
    Culture() = icu::Locale(locale.c_str());
}

// Registers the reset function while the program's statics are set up; the comma expression exists
// to give the constant a value.
static const bool kCultureReset = (OnProcessReset([] { Culture() = icu::Locale::getDefault(); }), true);

}  // namespace engine::text
