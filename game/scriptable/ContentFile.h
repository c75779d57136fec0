#pragma once
/// Content files: how a JSON content file is read, and the readers of its fields. Bad content is
/// reported and survived: the start stops with "FILE: ENTRY: RULE", never a crash.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/ContentFields.h"

namespace tarvel::Scriptable {

/// The largest content file read: far above any real one, small enough that reading and parsing
/// it takes a bounded, modest amount of memory.
inline constexpr std::size_t MAX_CONTENT_FILE_BYTES = std::size_t{4} << 20;
/// The deepest nesting of arrays and objects a JSON content file may have.
inline constexpr int MAX_CONTENT_JSON_DEPTH = 64;

/// Bad content, and the field readers every content file is read with (engine/core/ContentFields.h):
/// an object refuses the keys it does not know, and every error reads "file: entry: rule".
using engine::ContentError;
using engine::ContentObject;
using engine::FailContent;
using engine::FieldEntry;
using engine::ItemEntry;

/// Reads a whole regular file of at most `maxBytes` bytes without ever blocking: a FIFO, a device
/// (/dev/zero) or a folder is refused before anything is read, and a file that grows past the
/// limit while it is read is refused too. On failure returns nothing and sets `why` to the reason,
/// without the path ("is not a regular file", "is larger than 4 MB", "cannot be opened: No such
/// file or directory").
std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& why);

/// The bytes of a content file (ReadBoundedFile with MAX_CONTENT_FILE_BYTES). Throws ContentError
/// (entry "file").
std::string ReadContentFile(const std::string& path);

/// Parses the bytes of a JSON content file named `path`. Throws ContentError (entry "file") for
/// bytes that are not UTF-8, not JSON, or nested deeper than MAX_CONTENT_JSON_DEPTH; the rule gives
/// the line and column (in characters, from 1) where the bytes go wrong.
nlohmann::json ParseContentJson(std::string_view bytes, const std::string& path);

/// Reads and parses a JSON content file: ReadContentFile, then ParseContentJson.
nlohmann::json ReadContentJson(const std::string& path);

}  // namespace tarvel::Scriptable
