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

icu::Locale& Culture() {
    static icu::Locale culture = icu::Locale::getDefault();
    return culture;
}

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

std::optional<std::u16string> ToUtf16Strict(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(reinterpret_cast<UChar*>(out.data()), length, nullptr, utf8.data(),
                  static_cast<int32_t>(utf8.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return out;
}

std::string ToUtf8(std::u16string_view utf16) {
    std::string out;
    Wrap(utf16).toUTF8String(out);
    return out;
}

std::u16string ToUpper(std::u16string_view text) {
    icu::UnicodeString s = Wrap(text);
    s.toUpper(Culture());
    return Unwrap(s);
}

std::u16string ToUpperAsInitial(std::u16string_view text) {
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

struct CharacterBreaks::Iterator {
    std::unique_ptr<icu::BreakIterator> breaks;
    UText* text = nullptr;
    ~Iterator() { utext_close(text); }
};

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
        utext_close(wrapped);
        throw std::runtime_error(std::string("ICU cannot find line breaks: ") + u_errorName(status));
    }
    for (int32_t at = breaks->next(); at != icu::BreakIterator::DONE; at = breaks->next()) {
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

static const bool kCultureReset = (OnProcessReset([] { Culture() = icu::Locale::getDefault(); }), true);

}  // namespace engine::text
