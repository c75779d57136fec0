#include "engine/platform/nrbf/Writer.h"

#include <algorithm>

#include "engine/platform/Text.h"

namespace engine::nrbf {

void Writer::LittleEndian(std::uint64_t value, int size) {
    for (int i = 0; i < size; ++i) Byte(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Writer::LengthPrefixed(std::string_view bytes) {
    auto length = static_cast<std::uint32_t>(bytes.size());
    while (length >= 0x80) {
        Byte(static_cast<std::uint8_t>(length | 0x80));
        length >>= 7;
    }
    Byte(static_cast<std::uint8_t>(length));
    _out.append(bytes);
}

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
    Record(libraryId ? RecordType::ClassWithMembersAndTypes : RecordType::SystemClassWithMembersAndTypes);
    I32(id);
    LengthPrefixed(name);
    I32(static_cast<std::int32_t>(members.size()));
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
    Record(RecordType::BinaryObjectString);
    I32(id);
    // Most texts are ASCII, which narrows as it is.
    if (std::all_of(text.begin(), text.end(), [](char16_t c) { return c < 0x80; })) {
        std::string ascii(text.size(), '\0');
        std::transform(text.begin(), text.end(), ascii.begin(),
                       [](char16_t c) { return static_cast<char>(c); });
        LengthPrefixed(ascii);
        return;
    }
    LengthPrefixed(engine::text::ToUtf8(text));
}

void Writer::Reference(std::int32_t id) {
    Record(RecordType::MemberReference);
    I32(id);
}

void Writer::Null() {
    Record(RecordType::ObjectNull);
}

void Writer::Nulls(std::int32_t count) {
    if (count <= 0)
        return;
    if (count == 1) {
        Null();
    } else if (count <= 0xff) {
        Record(RecordType::ObjectNullMultiple256);
        Byte(static_cast<std::uint8_t>(count));
    } else {
        Record(RecordType::ObjectNullMultiple);
        I32(count);
    }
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
    I32(static_cast<std::int32_t>(lengths.size()));
    for (std::int32_t length : lengths) I32(length);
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
            LittleEndian(bits, 4);
            break;
        case PrimitiveType::Char: {
            std::u16string unit(1, static_cast<char16_t>(bits));
            if (bits > 0xffff) {
                const auto point = static_cast<char32_t>(bits - 0x10000);
                unit = {static_cast<char16_t>(0xd800 + (point >> 10)),
                        static_cast<char16_t>(0xdc00 + (point & 0x3ff))};
            }
            _out += engine::text::ToUtf8(unit);
            break;
        }
        case PrimitiveType::Decimal:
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
    out.swap(_out);
    return out;
}

}  // namespace engine::nrbf
