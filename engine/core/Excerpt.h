#pragma once
/// A short, printable excerpt of outside input for messages: a file's bytes, a word, a script line.
/// However long or strange the input, the message stays one short line that says what was there.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

/// How many characters of an input a message shows.
inline constexpr std::size_t EXCERPT_CHARACTERS = 60;

/// `input` (UTF-8 bytes, possibly ill-formed) as printable UTF-8: control characters and NUL as
/// `\n`, `\t`, `\r` or `\u0000`-style escapes, a backslash as `\\`, each ill-formed byte as `\xNN`;
/// at most `characters` characters, then "…" and the input's full size in bytes.
std::string Excerpt(std::string_view input, std::size_t characters = EXCERPT_CHARACTERS);
/// The same for UTF-16 text; an unpaired surrogate is escaped as `\uD800`-style, and the size given
/// after a cut is in UTF-16 units.
std::string Excerpt(std::u16string_view input, std::size_t characters = EXCERPT_CHARACTERS);

}  // namespace engine
