/*
 * Encodes NRBF records, either through a bare pointer into memory the caller sized beforehand or
 * by appending to the string a `Writer` owns. Strings, null runs and length prefixes go through
 * the pointer functions in both cases, so the two routes give the same bytes. Each `Writer` call
 * appends where the last one ended, and neither ids, counts nor order are checked: the caller must
 * follow a class or array record with exactly the values it announced. Text is UTF-16 on the way
 * in and UTF-8 on the way out.
 */
#include "engine/platform/nrbf/Writer.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/Text.h"

namespace engine::nrbf {
namespace {

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xd800 && unit <= 0xdbff;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xdc00 && unit <= 0xdfff;
}

// Must count exactly what `Utf8` writes, branch for branch: the record's length prefix comes from
// here, and a reader finds the next record by it.
std::size_t Utf8Length(std::u16string_view text) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            length += 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Four bytes stand for two units, so the second is skipped; the bounds test before it
            // keeps a high surrogate at the very end from reading past the text.
            length += 4;
            ++i;
        } else {
            length += 3;  // the unit itself, or U+FFFD in place of an unpaired surrogate
        }
    }
    return length;
}

// Writes at most three bytes per unit (a surrogate pair takes four for two) and no terminator; the
// caller provides the room.
char* Utf8(char* out, std::u16string_view text) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t point = text[i];
        if (point < 0x80) {
            *out++ = static_cast<char>(point);
            continue;
        }
        if (point < 0x800) {
            *out++ = static_cast<char>(0xc0 | (point >> 6));
            *out++ = static_cast<char>(0x80 | (point & 0x3f));
            continue;
        }
        if (IsHighSurrogate(text[i]) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            // Each half carries ten bits above 0x10000: D83D DE00 gives 0x10000 + (0x3d << 10) +
            // 0x200 = 0x1F600, written as F0 9F 98 80.
            point = 0x10000 + ((point - 0xd800) << 10) + (text[i + 1] - 0xdc00);
            ++i;
            *out++ = static_cast<char>(0xf0 | (point >> 18));
            *out++ = static_cast<char>(0x80 | ((point >> 12) & 0x3f));
            *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3f));
            *out++ = static_cast<char>(0x80 | (point & 0x3f));
            continue;
        }
        // Whatever surrogate gets here has no partner. U+FFFD also takes three bytes, which keeps
        // `Utf8Length` right.
        if (point >= 0xd800 && point <= 0xdfff)
            point = 0xfffd;
        *out++ = static_cast<char>(0xe0 | (point >> 12));
        *out++ = static_cast<char>(0x80 | ((point >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (point & 0x3f));
    }
    return out;
}

/// Units below U+0800 as UTF-8, without a branch per unit: both bytes of the two-byte form are
/// written, and an ASCII unit keeps its first.
char* TwoByteUnits(char* at, std::u16string_view units) {
    for (char16_t unit : units) {
        const bool two = unit >= 0x80;
        at[0] = static_cast<char>(two ? 0xc0 | (unit >> 6) : unit);
        // Written even after an ASCII unit, where the next unit overwrites it. After a final ASCII
        // unit it lands one byte past the text, so the buffer needs that spare byte;
        // `MaxStringRecordBytes` leaves room for it.
        at[1] = static_cast<char>(0x80 | (unit & 0x3f));
        at += 1 + two;
    }
    return at;
}

}  // namespace

namespace direct {

char* UnicodeStringRecord(char* out, std::int32_t id, std::u16string_view text, std::uint16_t unitsOr) {
    *out++ = static_cast<char>(RecordType::BinaryObjectString);
    out = Int32(out, id);
    // `unitsOr` below 0x800 proves that every unit is, since OR keeps every set bit. At most 42
    // units of two bytes make 84 bytes, so the length fits one prefix byte, which can be skipped
    // now and filled in at the end.
    if (unitsOr < 0x800 && text.size() <= SHORT_TEXT_UNITS) {
        // The one- and two-byte ranges of UTF-8 (Cyrillic among them), four units at a time where
        // all four take the same form, as in most words.
        char* at = out + 1;
        std::size_t i = 0;
        for (; i + 4 <= text.size(); i += 4) {
            std::uint64_t four = 0;
            std::memcpy(&four, text.data() + i, sizeof four);
            // Per unit, its bits 7 to 10: not zero for a unit of two bytes.
            const std::uint64_t high = (four >> 7) & 0x000f000f000f000f;
            // Adding 0x7fff to a lane sets its top bit exactly when the lane is not zero. A lane
            // holds at most 0xf, so the sum stays within 0x800e and never carries into its
            // neighbour. The test passes only if all four units need two bytes.
            if (((high + 0x7fff7fff7fff7fff) & 0x8000800080008000) == 0x8000800080008000) {
                // 110xxxxx 10xxxxxx for each unit: the bits 6 to 10, then the bits 0 to 5.
                const std::uint64_t pairs = 0x80c080c080c080c0 | ((four >> 6) & 0x001f001f001f001f) |
                                            ((four & 0x003f003f003f003f) << 8);
                // Little-endian order puts the lead byte first: U+0416 becomes the lane 0x96d0,
                // stored as D0 96.
                std::memcpy(at, &pairs, sizeof pairs);
                at += 8;
            } else if (high == 0) {
                NarrowFour(at, text.data() + i);
                at += 4;
            } else {
                // ASCII and two-byte units mixed, as around a space between Cyrillic words; the
                // step is then anything from five to seven bytes.
                at = TwoByteUnits(at, text.substr(i, 4));
            }
        }
        // The last zero to three units, which a read of four would overrun.
        at = TwoByteUnits(at, text.substr(i));
        *out = static_cast<char>(at - out - 1);
        return at;
    }
    // The prefix takes one to five bytes depending on the length, so the text is measured first
    // and then encoded behind it.
    out = LengthPrefix(out, static_cast<std::uint32_t>(Utf8Length(text)));
    return Utf8(out, text);
}

char* NullRecords(char* out, std::int32_t count) {
    // Nothing is written for an empty run, so callers can pass a count of zero without a test.
    if (count <= 0)
        return out;
    // Takes the shortest record for the run: one byte for a single null, two for 2 to 255, five
    // from 256 up, where the count no longer fits a byte.
    if (count == 1) {
        *out++ = static_cast<char>(RecordType::ObjectNull);
    } else if (count <= 0xff) {
        *out++ = static_cast<char>(RecordType::ObjectNullMultiple256);
        *out++ = static_cast<char>(count);
    } else {
        *out++ = static_cast<char>(RecordType::ObjectNullMultiple);
        out = Int32(out, count);
    }
    return out;
}

}  // namespace direct

// `size` must not exceed 8, the buffer's length. Shifting makes the order independent of the host:
// 0x1234 in two bytes gives 34 12.
void Writer::LittleEndian(std::uint64_t value, int size) {
    char bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
    _out.append(bytes, static_cast<std::size_t>(size));
}

// The prefix counts bytes, not characters: 300 is written as AC 02, the low seven bits first with
// the continuation bit set. Five bytes hold any 32-bit length.
void Writer::LengthPrefixed(std::string_view bytes) {
    char prefix[5];
    _out.append(prefix, static_cast<std::size_t>(
                            direct::LengthPrefix(prefix, static_cast<std::uint32_t>(bytes.size())) - prefix));
    _out.append(bytes);
}

// Writes only what follows the binary type byte, which the caller has already written. Strings,
// objects and their arrays need nothing more.
void Writer::TypeInfo(const MemberType& type) {
    switch (type.binaryType) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray:
            Byte(static_cast<std::uint8_t>(type.primitive));
            break;
        case BinaryType::SystemClass:
            LengthPrefixed(type.className);
            break;
        case BinaryType::Class:
            LengthPrefixed(type.className);
            I32(type.libraryId);
            break;
        case BinaryType::String:
        case BinaryType::Object:
        case BinaryType::ObjectArray:
        case BinaryType::StringArray:
            break;
    }
}

void Writer::Header(std::int32_t rootId, std::int32_t headerId) {
    Record(RecordType::SerializedStreamHeader);
    I32(rootId);
    I32(headerId);
    I32(1);
    I32(0);
}

void Writer::Library(std::int32_t id, std::string_view name) {
    Record(RecordType::BinaryLibrary);
    I32(id);
    LengthPrefixed(name);
}

void Writer::Class(std::int32_t id, std::string_view name, std::span<const MemberDefinition> members,
                   std::optional<std::int32_t> libraryId) {
    // The same test picks the record type here and the trailing library id below; were they to
    // disagree, a reader would take the id for member values or the reverse.
    Record(libraryId ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
    I32(id);
    LengthPrefixed(name);
    I32(static_cast<std::int32_t>(members.size()));
    // Names, type bytes and type details go out as three separate runs, not member by member. For
    // an Int32 and a String member, both names come first, then both type bytes, then one detail
    // byte for the Int32 alone.
    for (const MemberDefinition& member : members) LengthPrefixed(member.name);
    for (const MemberDefinition& member : members) Byte(static_cast<std::uint8_t>(member.type.binaryType));
    for (const MemberDefinition& member : members) TypeInfo(member.type);
    if (libraryId)
        I32(*libraryId);
}

void Writer::ClassWithoutTypes(std::int32_t id, std::string_view name,
                               std::span<const std::string_view> memberNames,
                               std::optional<std::int32_t> libraryId) {
    Record(libraryId ? RecordType::ClassWithMembers : RecordType::SystemClassWithMembers);
    I32(id);
    LengthPrefixed(name);
    I32(static_cast<std::int32_t>(memberNames.size()));
    for (std::string_view member : memberNames) LengthPrefixed(member);
    if (libraryId)
        I32(*libraryId);
}

void Writer::ClassWithId(std::int32_t id, std::int32_t metadataId) {
    Record(RecordType::ClassWithId);
    I32(id);
    I32(metadataId);
}

void Writer::String(std::int32_t id, std::u16string_view text) {
    const std::size_t start = _out.size();
    // Grows to the worst case, encodes in place, then trims. Ten ASCII units reserve 40 bytes and
    // keep 16. The pointer is taken after the resize, which may move the buffer.
    _out.resize(start + direct::MaxStringRecordBytes(text.size()));
    char* end = direct::StringRecord(_out.data() + start, id, text);
    _out.resize(static_cast<std::size_t>(end - _out.data()));
}

void Writer::Reference(std::int32_t id) {
    Record(RecordType::MemberReference);
    I32(id);
}

void Writer::Null() {
    Record(RecordType::ObjectNull);
}

void Writer::Nulls(std::int32_t count) {
    char records[5];
    _out.append(records, static_cast<std::size_t>(direct::NullRecords(records, count) - records));
}

void Writer::PrimitiveTyped(PrimitiveType type, std::uint64_t bits) {
    Record(RecordType::MemberPrimitiveTyped);
    Byte(static_cast<std::uint8_t>(type));
    Primitive(type, bits);
}

void Writer::ArraySingleString(std::int32_t id, std::int32_t length) {
    Record(RecordType::ArraySingleString);
    I32(id);
    I32(length);
}

void Writer::ArraySingleObject(std::int32_t id, std::int32_t length) {
    Record(RecordType::ArraySingleObject);
    I32(id);
    I32(length);
}

void Writer::ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type) {
    Record(RecordType::ArraySinglePrimitive);
    I32(id);
    I32(length);
    Byte(static_cast<std::uint8_t>(type));
}

void Writer::BinaryArray(std::int32_t id, BinaryArrayType shape, std::span<const std::int32_t> lengths,
                         std::span<const std::int32_t> lowerBounds, const MemberType& element) {
    Record(RecordType::BinaryArray);
    I32(id);
    Byte(static_cast<std::uint8_t>(shape));
    // The number of lengths is the array's rank; a 2 by 3 array writes 2, then 2 and 3.
    I32(static_cast<std::int32_t>(lengths.size()));
    for (std::int32_t length : lengths) I32(length);
    // No count goes out with the bounds, so `lowerBounds` needs one entry per length for a reader
    // to stay in step.
    if (shape == BinaryArrayType::SingleOffset || shape == BinaryArrayType::JaggedOffset ||
        shape == BinaryArrayType::RectangularOffset)
        for (std::int32_t bound : lowerBounds) I32(bound);
    Byte(static_cast<std::uint8_t>(element.binaryType));
    TypeInfo(element);
}

void Writer::Primitive(PrimitiveType type, std::uint64_t bits) {
    switch (type) {
        case PrimitiveType::Boolean:
            Byte(bits != 0 ? 1 : 0);
            break;
        case PrimitiveType::Byte:
        case PrimitiveType::SByte:
            LittleEndian(bits, 1);
            break;
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            LittleEndian(bits, 2);
            break;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            // `bits` holds a Single's bit pattern, not its value converted to an integer: 1.0f is
            // 0x3f800000 and goes out as 00 00 80 3F.
            LittleEndian(bits, 4);
            break;
        case PrimitiveType::Char: {
            std::u16string unit(1, static_cast<char16_t>(bits));
            // `ToUtf8` takes UTF-16, so a larger code point is split into a pair first: 0x1F600
            // leaves 0xF600, giving D83D and DE00. No length is written, as the UTF-8 lead byte
            // tells it.
            if (bits > 0xffff) {
                const auto point = static_cast<char32_t>(bits - 0x10000);
                unit = {static_cast<char16_t>(0xd800 + (point >> 10)),
                        static_cast<char16_t>(0xdc00 + (point & 0x3ff))};
            }
            _out += engine::text::ToUtf8(unit);
            break;
        }
        case PrimitiveType::Decimal:
            // Decimals travel as length-prefixed text: 42 becomes 02 34 32. `bits` is unsigned, so
            // negative or fractional values have to go through `Decimal`.
            Decimal(std::to_string(bits));
            break;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            LittleEndian(bits, 8);
            break;
        case PrimitiveType::None:
        case PrimitiveType::Null:
        case PrimitiveType::String:
            break;  // not values: nothing to write
    }
}

void Writer::Decimal(std::string_view text) {
    LengthPrefixed(text);
}

void Writer::MessageEnd() {
    Record(RecordType::MessageEnd);
}

std::string Writer::Take() {
    std::string out;
    // Swapping with an empty string leaves `_out` surely empty, where a moved-from string would
    // only be in some valid state.
    out.swap(_out);
    return out;
}

}  // namespace engine::nrbf
