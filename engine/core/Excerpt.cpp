/*
 * Turns UTF-8 bytes or UTF-16 units into printable UTF-8, one character at a time. Each loop
 * decodes at the current position, writes the character itself or an escape, and moves on by what
 * it consumed. The number of characters shown, not of bytes written, decides where the text is
 * cut.
 */
#include "engine/core/Excerpt.h"

#include <cstdint>
#include <cstdio>

namespace engine {
namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        // U+00E9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendEscape(std::string& out, const char* format, unsigned value) {
    // The longest escape made here is a backslash, a "u" and four digits: six characters and the
    // terminator.
    char buffer[12];
    std::snprintf(buffer, sizeof buffer, format, value);
    out += buffer;
}

/// One character, printable: controls (C0, DEL, C1) and line or paragraph separators escaped.
void AppendPrintable(std::string& out, char32_t c) {
    switch (c) {
        case U'\n':
            out += "\\n";
            return;
        case U'\t':
            out += "\\t";
            return;
        case U'\r':
            out += "\\r";
            return;
        // Doubled, so that a literal backslash in the input cannot be mistaken for the start of an
        // escape.
        case U'\\':
            out += "\\\\";
            return;
        default:
            break;
    }
    if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029)
        AppendEscape(out, "\\u%04X", static_cast<unsigned>(c));
    else
        AppendUtf8(out, c);
}

void AppendEnd(std::string& out, std::size_t size, const char* unit) {
    out += "… (" + std::to_string(size) + " " + unit + ")";
}

/// The length of the well-formed UTF-8 sequence at `at` and its character, or 0 when ill-formed.
std::size_t DecodeUtf8(std::string_view input, std::size_t at, char32_t& c) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(input[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        c = lead;
        return 1;
    }
    // 0x80 to 0xBF only continue a sequence, and 0xC0 and 0xC1 could only start overlong ones, so
    // none of them is accepted as a lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, c = lead & 0x1F, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, c = lead & 0x0F, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, c = lead & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (at + length > input.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    // Refuses overlong forms, values past the end of Unicode and surrogates. For example, E0 80 80
    // has the right shape but decodes to 0, below the minimum of 0x800 for three bytes.
    if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    return length;
}

}  // namespace

std::string Excerpt(std::string_view input, std::size_t characters) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < input.size(); ++shown) {
        // Reached only while input remains, so an input of exactly `characters` characters gets no
        // ending.
        if (shown == characters) {
            AppendEnd(out, input.size(), "bytes");
            return out;
        }
        char32_t c = 0;
        const std::size_t length = DecodeUtf8(input, at, c);
        if (length == 0) {
            // Only one byte is consumed, and decoding tries again at the next: E2 82 41 shows as
            // two escaped bytes and then "A".
            AppendEscape(out, "\\x%02X", static_cast<std::uint8_t>(input[at]));
            ++at;
            continue;
        }
        AppendPrintable(out, c);
        at += length;
    }
    return out;
}

std::string Excerpt(std::u16string_view input, std::size_t characters) {
    std::string out;
    std::size_t shown = 0;
    for (std::size_t at = 0; at < input.size(); ++shown) {
        if (shown == characters) {
            AppendEnd(out, input.size(), "UTF-16 units");
            return out;
        }
        const char16_t unit = input[at];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        // A high surrogate counts as a pair only with a low one right after it. D83D DE00 gives
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, one character for two units.
        if (high && at + 1 < input.size() && input[at + 1] >= 0xDC00 && input[at + 1] <= 0xDFFF) {
            AppendPrintable(
                out, 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (input[at + 1] - 0xDC00));
            at += 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendEscape(out, "\\u%04X", unit);
            ++at;
        } else {
            AppendPrintable(out, unit);
            ++at;
        }
    }
    return out;
}

}  // namespace engine
