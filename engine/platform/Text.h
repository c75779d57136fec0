#pragma once
/// Text conversions on ICU: UTF-8 at files and the console, UTF-16 inside the game, and case mapping
/// by the rules of the current culture (the process locale, as the device's would be).

#include <optional>
#include <string>
#include <string_view>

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

/// Sets the culture used by the case mappings ("en_US", "ru_RU", "tr_TR", ...). The default is the
/// process locale from the environment.
void SetCulture(const std::string& locale);

}  // namespace engine::text
