#include "game/scriptable/ContentFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace tarvel::Scriptable {
namespace {

/// Closes the descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    ~Descriptor() {
        if (_fd >= 0)
            ::close(_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return _fd; }

private:
    int _fd;
};

/// "4 MB", "512 KB" or "1000 bytes".
std::string SizeText(std::size_t bytes) {
    constexpr std::size_t KB = 1024;
    if (bytes >= KB * KB && bytes % (KB * KB) == 0)
        return std::to_string(bytes / (KB * KB)) + " MB";
    if (bytes >= KB && bytes % KB == 0)
        return std::to_string(bytes / KB) + " KB";
    return std::to_string(bytes) + " bytes";
}

/// What a path that is not a regular file is, for the reason given.
std::string KindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return "is a folder, not a file";
    if (S_ISFIFO(mode))
        return "is a FIFO, not a regular file";
    if (S_ISSOCK(mode))
        return "is a socket, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "is a device, not a regular file";
    return "is not a regular file";
}

/// The offset of the first byte that does not belong to well-formed UTF-8, or npos.
std::size_t FirstIllFormedByte(std::string_view bytes) {
    const auto at = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
    const auto continuation = [&](std::size_t i) { return i < bytes.size() && (at(i) & 0xC0) == 0x80; };
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t lead = at(i);
        std::size_t length = 0;
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
        } else {
            return i;
        }
        for (std::size_t k = 1; k < length; ++k)
            if (!continuation(i + k))
                return i;
        // No overlong forms, no surrogates, nothing past U+10FFFF: the second byte's range.
        if (length >= 3) {
            const std::uint8_t second = at(i + 1);
            if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
                (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F))
                return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

/// "line 3, column 12": where the byte at `offset` stands, counting characters of the line from 1.
std::string PlaceOf(std::string_view bytes, std::size_t offset) {
    offset = std::min(offset, bytes.size());
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < offset; ++i) {
        const auto byte = static_cast<std::uint8_t>(bytes[i]);
        if (byte == '\n') {
            ++line;
            column = 1;
        } else if ((byte & 0xC0) != 0x80) {
            ++column;  // a character begins here
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

/// The offset of the first bracket that opens a level deeper than MAX_CONTENT_JSON_DEPTH, or npos:
/// checked before parsing, since a parsed value takes many times the bytes of its brackets.
std::size_t TooDeepAt(std::string_view bytes) {
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inText) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > MAX_CONTENT_JSON_DEPTH)
                return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

/// The parser's description of what went wrong, without its position (given as line and column
/// instead) and without the input it quotes, which may be long.
std::string DescriptionOf(const nlohmann::json::parse_error& error) {
    std::string text = error.what();
    if (const auto column = text.find(", column "); column != std::string::npos)
        if (const auto colon = text.find(": ", column); colon != std::string::npos)
            text.erase(0, colon + 2);
    if (const auto quoted = text.find("; last read: "); quoted != std::string::npos)
        text.erase(quoted);
    return text;
}

}  // namespace

std::optional<std::string> ReadBoundedFile(const std::string& path, std::size_t maxBytes, std::string& why) {
    // Without blocking: opening a FIFO would otherwise wait for a writer that may never come.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        why = std::string("cannot be opened: ") + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    if (::fstat(file.Get(), &info) != 0) {
        why = std::string("cannot be inspected: ") + std::strerror(errno);
        return std::nullopt;
    }
    if (!S_ISREG(info.st_mode)) {
        why = KindOf(info.st_mode);
        return std::nullopt;
    }
    const std::string tooLarge = "is larger than " + SizeText(maxBytes);
    if (static_cast<std::uintmax_t>(info.st_size) > maxBytes) {
        why = tooLarge + " (" + std::to_string(info.st_size) + " bytes)";
        return std::nullopt;
    }
    // Up to one byte past the limit: the size fstat saw may be stale.
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(file.Get(), chunk, std::min(sizeof chunk, maxBytes + 1 - bytes.size()));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            why = std::string("cannot be read: ") + std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0)
            break;
        bytes.append(chunk, static_cast<std::size_t>(got));
        if (bytes.size() > maxBytes) {
            why = tooLarge;
            return std::nullopt;
        }
    }
    return bytes;
}

std::string ReadContentFile(const std::string& path) {
    std::string why;
    std::optional<std::string> bytes = ReadBoundedFile(path, MAX_CONTENT_FILE_BYTES, why);
    if (!bytes)
        FailContent(path, "file", why);
    return std::move(*bytes);
}

nlohmann::json ParseContentJson(std::string_view bytes, const std::string& path) {
    if (const std::size_t bad = FirstIllFormedByte(bytes); bad != std::string_view::npos) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "\\x%02X",
                      static_cast<unsigned>(static_cast<std::uint8_t>(bytes[bad])));
        FailContent(path, "file",
                    "must be UTF-8 text: " + PlaceOf(bytes, bad) + ": the byte " + hex + " is not UTF-8");
    }
    if (const std::size_t deep = TooDeepAt(bytes); deep != std::string_view::npos)
        FailContent(path, "file",
                    "is nested deeper than " + std::to_string(MAX_CONTENT_JSON_DEPTH) +
                        " levels: " + PlaceOf(bytes, deep));
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        // `byte` counts from 1 and names the last character the parser read.
        const std::size_t offset = error.byte > 0 ? error.byte - 1 : 0;
        FailContent(path, "file",
                    "is not valid JSON: " + PlaceOf(bytes, offset) + ": " + DescriptionOf(error));
    } catch (const nlohmann::json::out_of_range&) {
        // The one other failure of parsing text: a number past the range of a double ("1e999").
        FailContent(path, "file", "is not valid JSON: a number is too large to read");
    }
}

nlohmann::json ReadContentJson(const std::string& path) {
    return ParseContentJson(ReadContentFile(path), path);
}

}  // namespace tarvel::Scriptable
