/*
 * Converts between UTF-8 and UTF-16 and maps case through ICU strings, with Wrap and Unwrap
 * copying text in and out. The case mappings share one process-wide culture, which SetCulture
 * replaces and a process reset returns to ICU's default.
 */
#include "engine/platform/Text.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>

#include <cstring>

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
    // Without a buffer ICU only measures, so an overflow is the expected status; other failures
    // reject the input.
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
        return std::nullopt;
    std::u16string out(static_cast<std::size_t>(length), u'\0');
    // ICU functions return at once on a failing status, so the overflow must be cleared before
    // converting.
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

// The result can be longer than the input: ß becomes SS.
std::u16string ToUpper(std::u16string_view text) {
    icu::UnicodeString s = Wrap(text);
    s.toUpper(Culture());
    return Unwrap(s);
}

std::u16string ToUpperAsInitial(std::u16string_view text) {
    // The root locale keeps the accent that Greek upper-casing drops. Other cultures keep their
    // own rules, so a Turkish i still becomes İ.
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

void SetCulture(const std::string& locale) {
    Culture() = icu::Locale(locale.c_str());
}

static const bool kCultureReset = (OnProcessReset([] { Culture() = icu::Locale::getDefault(); }), true);

}  // namespace engine::text
