/*
 * Answers questions about the type codes of the .NET binary serialization format: whether a raw
 * byte is the code of a primitive with a value, how few bytes such a value can take, and what a
 * code is called in text. The functions keep no state and can be called in any order. The raw byte
 * is checked as a number, while the others take an enum value.
 */
#include "engine/platform/nrbf/Format.h"

namespace engine::nrbf {

// Takes the raw byte, so a code can be checked before it is cast to the enum. The format leaves 4
// unassigned in the middle of the range, so a range check alone would let it pass. Null and String
// come after UInt64 and are refused.
bool IsValuePrimitive(std::uint8_t code) {
    return code >= static_cast<std::uint8_t>(PrimitiveType::Boolean) &&
           code <= static_cast<std::uint8_t>(PrimitiveType::UInt64) && code != 4;
}

// A lower bound, not the exact size: 1000 Int32 values take at least 4000 bytes.
std::size_t MinimumPrimitiveSize(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Int16:
        case PrimitiveType::UInt16:
            return 2;
        case PrimitiveType::Int32:
        case PrimitiveType::UInt32:
        case PrimitiveType::Single:
            return 4;
        case PrimitiveType::Int64:
        case PrimitiveType::UInt64:
        case PrimitiveType::Double:
        case PrimitiveType::TimeSpan:
        case PrimitiveType::DateTime:
            return 8;
        // Boolean, Byte and SByte take exactly one byte. Char is UTF-8 and Decimal is
        // length-prefixed text, so both vary in length but never take less than one.
        default:
            return 1;
    }
}

std::string Name(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::None:
            return "None";
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // Reached by a value that matches no enumerator, as a cast from a raw byte can give: 4 becomes
    // "primitive type 4".
    return "primitive type " + std::to_string(static_cast<int>(type));
}

std::string Name(RecordType type) {
    switch (type) {
        case RecordType::SerializedStreamHeader:
            return "SerializedStreamHeader";
        case RecordType::ClassWithId:
            return "ClassWithId";
        case RecordType::SystemClassWithMembers:
            return "SystemClassWithMembers";
        case RecordType::ClassWithMembers:
            return "ClassWithMembers";
        case RecordType::SystemClassWithMembersAndTypes:
            return "SystemClassWithMembersAndTypes";
        case RecordType::ClassWithMembersAndTypes:
            return "ClassWithMembersAndTypes";
        case RecordType::BinaryObjectString:
            return "BinaryObjectString";
        case RecordType::BinaryArray:
            return "BinaryArray";
        case RecordType::MemberPrimitiveTyped:
            return "MemberPrimitiveTyped";
        case RecordType::MemberReference:
            return "MemberReference";
        case RecordType::ObjectNull:
            return "ObjectNull";
        case RecordType::MessageEnd:
            return "MessageEnd";
        case RecordType::BinaryLibrary:
            return "BinaryLibrary";
        case RecordType::ObjectNullMultiple256:
            return "ObjectNullMultiple256";
        case RecordType::ObjectNullMultiple:
            return "ObjectNullMultiple";
        case RecordType::ArraySinglePrimitive:
            return "ArraySinglePrimitive";
        case RecordType::ArraySingleObject:
            return "ArraySingleObject";
        case RecordType::ArraySingleString:
            return "ArraySingleString";
        case RecordType::MethodCall:
            return "MethodCall";
        case RecordType::MethodReturn:
            return "MethodReturn";
    }
    // Unlike the primitive overload, an unknown record type gives an empty string, so the caller
    // has to supply its own wording.
    return {};
}

}  // namespace engine::nrbf
