#pragma once
/// Writes an [MS-NRBF] stream record by record. The writer knows the layout of each record, not
/// what the records mean: the caller writes the header, the records in an order the format allows
/// (a class or array record is followed by its member or element values) and the message end.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "engine/platform/nrbf/Format.h"
#include "engine/platform/nrbf/Graph.h"

namespace engine::nrbf {

/// A member of a class record: its name and declared type.
struct MemberDefinition {
    std::string_view name;
    MemberType type;
};

/// Records written straight into memory the caller holds, for encoders whose speed matters: the
/// caller makes room for the most bytes a record can take, and each function returns the end of
/// what it wrote. `Writer` writes the same bytes.
namespace direct {

/// The most bytes a BinaryObjectString record of a text of `units` UTF-16 units takes.
constexpr std::size_t MaxStringRecordBytes(std::size_t units) {
    return 1 + 4 + 5 + 3 * units;
}
inline constexpr std::size_t REFERENCE_RECORD_BYTES = 5;

/// A 32-bit little-endian integer.
inline char* Int32(char* out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    out[0] = static_cast<char>(bits);
    out[1] = static_cast<char>(bits >> 8);
    out[2] = static_cast<char>(bits >> 16);
    out[3] = static_cast<char>(bits >> 24);
    return out + 4;
}

/// The 7-bit groups of a LengthPrefixedString's length (at most 5 bytes).
inline char* LengthPrefix(char* out, std::uint32_t length) {
    while (length >= 0x80) {
        *out++ = static_cast<char>(length | 0x80);
        length >>= 7;
    }
    *out++ = static_cast<char>(length);
    return out;
}

/// MemberReference.
inline char* ReferenceRecord(char* out, std::int32_t id) {
    *out++ = static_cast<char>(RecordType::MemberReference);
    return Int32(out, id);
}

/// The OR of all of a text's units, which tells the UTF-8 form it needs (see `StringRecord`).
inline std::uint16_t UnitsOr(std::u16string_view text) {
    std::uint16_t all = 0;
    for (char16_t unit : text) all = static_cast<std::uint16_t>(all | unit);
    return all;
}

/// Texts of up to this many units take at most 127 bytes of UTF-8, so their length prefix is one
/// byte, known before the text is written.
inline constexpr std::size_t SHORT_TEXT_UNITS = 42;

/// BinaryObjectString of a short text of two-byte and ASCII units (Cyrillic among them), or of any
/// text (see `StringRecord`).
char* UnicodeStringRecord(char* out, std::int32_t id, std::u16string_view text, std::uint16_t unitsOr);

/// Four ASCII units at `units` as four bytes at `out`.
inline void NarrowFour(char* out, const char16_t* units) {
    std::uint64_t four = 0;
    std::memcpy(&four, units, sizeof four);
    // The low bytes of the four units, packed into four bytes.
    const std::uint64_t pairs = (four | (four >> 8)) & 0x0000ffff0000ffff;
    const auto low = static_cast<std::uint32_t>(pairs | (pairs >> 16));
    std::memcpy(out, &low, sizeof low);
}

/// BinaryObjectString: the text as UTF-8 (an unpaired surrogate as U+FFFD, as .NET writes it).
/// `unitsOr` is the text's `UnitsOr`, which callers that walk the text anyway (to hash it, say)
/// have for free. A short ASCII text, the most common kind, is narrowed four units at a time.
inline char* StringRecord(char* out, std::int32_t id, std::u16string_view text, std::uint16_t unitsOr) {
    static_assert(std::endian::native == std::endian::little, "four units are read as one number");
    const std::size_t size = text.size();
    if (unitsOr >= 0x80 || size > SHORT_TEXT_UNITS)
        return UnicodeStringRecord(out, id, text, unitsOr);
    out[0] = static_cast<char>(RecordType::BinaryObjectString);
    Int32(out + 1, id);
    out[5] = static_cast<char>(size);
    char* const bytes = out + 6;
    if (size < 4) {
        for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(text[i]);
        return bytes + size;
    }
    std::size_t i = 0;
    for (; i + 4 <= size; i += 4) NarrowFour(bytes + i, text.data() + i);
    if (i < size)
        NarrowFour(bytes + size - 4, text.data() + size - 4);  // overlapping the four before
    return bytes + size;
}

/// As above, for a caller that has not walked the text.
inline char* StringRecord(char* out, std::int32_t id, std::u16string_view text) {
    return StringRecord(out, id, text, UnitsOr(text));
}

/// A run of `count` null elements as `Writer::Nulls` writes it: at most 5 bytes.
char* NullRecords(char* out, std::int32_t count);

}  // namespace direct

class Writer {
public:
    /// SerializedStreamHeader, version 1.0. `rootId` names the object the stream holds.
    void Header(std::int32_t rootId, std::int32_t headerId = -1);
    /// BinaryLibrary: declares `id` for the classes of the library named `name`.
    void Library(std::int32_t id, std::string_view name);

    /// ClassWithMembersAndTypes when `libraryId` is set, else SystemClassWithMembersAndTypes (a class
    /// of the core library). The member values follow: primitives raw, every other value a record.
    void Class(std::int32_t id, std::string_view name, std::span<const MemberDefinition> members,
               std::optional<std::int32_t> libraryId);
    /// ClassWithMembers when `libraryId` is set, else SystemClassWithMembers: members without types,
    /// so every value follows as a record (MemberPrimitiveTyped for primitives).
    void ClassWithoutTypes(std::int32_t id, std::string_view name,
                           std::span<const std::string_view> memberNames,
                           std::optional<std::int32_t> libraryId);
    /// ClassWithId: another instance of the class declared by the record of object `metadataId`.
    void ClassWithId(std::int32_t id, std::int32_t metadataId);

    /// BinaryObjectString; the text goes out as UTF-8 (an unpaired surrogate as U+FFFD, as .NET does).
    void String(std::int32_t id, std::u16string_view text);
    /// MemberReference to an object written elsewhere in the stream.
    void Reference(std::int32_t id);
    /// ObjectNull.
    void Null();
    /// A run of `count` null array elements (ObjectNullMultiple256 up to 255, else ObjectNullMultiple).
    void Nulls(std::int32_t count);
    /// MemberPrimitiveTyped: a primitive standing where a record is expected (an Object member).
    void PrimitiveTyped(PrimitiveType type, std::uint64_t bits);

    /// ArraySingleString, ArraySingleObject: `length` element records follow (runs of nulls count
    /// for their length). ArraySinglePrimitive: `length` raw values follow.
    void ArraySingleString(std::int32_t id, std::int32_t length);
    void ArraySingleObject(std::int32_t id, std::int32_t length);
    void ArraySinglePrimitive(std::int32_t id, std::int32_t length, PrimitiveType type);
    /// BinaryArray of any shape; `lowerBounds` is written only for the offset shapes.
    void BinaryArray(std::int32_t id, BinaryArrayType shape, std::span<const std::int32_t> lengths,
                     std::span<const std::int32_t> lowerBounds, const MemberType& element);

    /// Raw primitive values, for members and elements of primitive type. `bits` as `Value::bits`
    /// gives them, except Decimal, whose text is `bits` as a whole number (`Decimal` writes any text).
    void Primitive(PrimitiveType type, std::uint64_t bits);
    void Int32(std::int32_t value) { Primitive(PrimitiveType::Int32, static_cast<std::uint32_t>(value)); }
    void Boolean(bool value) { Primitive(PrimitiveType::Boolean, value ? 1 : 0); }
    void Decimal(std::string_view text);

    /// MessageEnd: the stream is complete.
    void MessageEnd();

    const std::string& Bytes() const { return _out; }
    /// Hands over the bytes written so far and starts empty.
    std::string Take();

private:
    void Byte(std::uint8_t value) { _out.push_back(static_cast<char>(value)); }
    void LittleEndian(std::uint64_t value, int size);
    void I32(std::int32_t value) { LittleEndian(static_cast<std::uint32_t>(value), 4); }
    void LengthPrefixed(std::string_view bytes);
    void Record(RecordType type) { Byte(static_cast<std::uint8_t>(type)); }
    void TypeInfo(const MemberType& type);

    std::string _out;
};

}  // namespace engine::nrbf
