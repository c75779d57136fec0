#include "engine/platform/nrbf/Reader.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "engine/platform/Text.h"

namespace engine::nrbf {
namespace {

constexpr std::int32_t MAX_RANK = 32;

/// Thrown inside the parser only; `Read` turns it into the error text.
struct Fault {
    std::size_t offset;
    std::string message;
};

/// A name from the stream made fit for a one-line message: bounded, no control characters.
std::string Quote(std::string_view name) {
    constexpr std::size_t LIMIT = 80;
    std::string out = "'";
    for (std::size_t i = 0; i < name.size() && i < LIMIT; ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        out += c < 0x20 || c == 0x7f ? '?' : static_cast<char>(c);
    }
    if (name.size() > LIMIT)
        out += "...";
    out += '\'';
    return out;
}

/// One object being filled: a class's members or an array's elements, in stream order.
struct Frame {
    ClassObject* object = nullptr;  // exactly one of object and array is set
    ArrayObject* array = nullptr;
    std::int32_t id = 0;
    std::int64_t next = 0;
    std::int64_t count = 0;
};

class Parser {
public:
    explicit Parser(std::string_view bytes) : _bytes(bytes) {}

    Graph Run() {
        ReadHeader();
        for (;;) {
            if (!_stack.empty()) {
                FillNext();
                continue;
            }
            _recordStart = _pos;
            const std::uint8_t code = U8();
            if (code == static_cast<std::uint8_t>(RecordType::MessageEnd))
                break;
            if (code == static_cast<std::uint8_t>(RecordType::BinaryLibrary)) {
                ReadLibrary();
                continue;
            }
            if (!ReadObjectRecord(code))
                Throw(_recordStart, "unexpected " + RecordName(code) + " outside any object");
        }
        for (const auto& [id, offset] : _references)
            if (!_graph.Find(id))
                Throw(offset,
                      "reference to object " + std::to_string(id) + ", which the stream never defines");
        if (!_graph.Find(_graph.rootId))
            Throw(1, "the root object " + std::to_string(_graph.rootId) + " is not in the stream");
        return std::move(_graph);
    }

private:
    // ---- bytes

    [[noreturn]] void Throw(std::size_t offset, std::string message) const {
        throw Fault{offset, std::move(message)};
    }

    std::size_t Left() const { return _bytes.size() - _pos; }

    void Need(std::size_t count, const char* what) const {
        if (count > Left())
            Throw(_pos, std::string("the stream ends inside ") + what);
    }

    std::uint64_t LittleEndian(std::size_t size, const char* what) {
        Need(size, what);
        std::uint64_t value = 0;
        for (std::size_t i = 0; i < size; ++i)
            value |= static_cast<std::uint64_t>(static_cast<unsigned char>(_bytes[_pos + i])) << (8 * i);
        _pos += size;
        return value;
    }

    std::uint8_t U8(const char* what = "a record") {
        return static_cast<std::uint8_t>(LittleEndian(1, what));
    }

    std::int32_t I32(const char* what = "a record") {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(LittleEndian(4, what)));
    }

    /// A count or length: not negative, and at most `perItem` bytes each within the bytes left.
    std::int32_t Count(const char* what, std::size_t perItem) {
        const std::size_t at = _pos;
        const std::int32_t count = I32(what);
        if (count < 0)
            Throw(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
        if (perItem > 0 && static_cast<std::uint64_t>(count) * perItem > Left())
            Throw(at, std::string(what) + " " + std::to_string(count) + " claims more than the " +
                          std::to_string(Left()) + " bytes left");
        return count;
    }

    /// LengthPrefixedString: a 7-bit encoded length, then that many bytes of UTF-8.
    std::string_view RawString(const char* what) {
        const std::size_t at = _pos;
        std::uint32_t length = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t part = U8(what);
            if (shift == 28 && part > 0x07)
                Throw(at, std::string("the length of ") + what + " does not fit 31 bits");
            length |= static_cast<std::uint32_t>(part & 0x7f) << shift;
            if ((part & 0x80) == 0)
                break;
        }
        if (length > Left())
            Throw(at, std::string("the stream ends inside ") + what + " (length " + std::to_string(length) +
                          ", " + std::to_string(Left()) + " bytes left)");
        std::string_view text = _bytes.substr(_pos, length);
        _pos += length;
        return text;
    }

    std::string Name(const char* what) { return std::string(RawString(what)); }

    std::u16string Text(const char* what) {
        const std::size_t at = _pos;
        const std::string_view bytes = RawString(what);
        // Most texts are ASCII, which widens as it is.
        if (std::all_of(bytes.begin(), bytes.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
            return std::u16string(bytes.begin(), bytes.end());
        std::optional<std::u16string> text = engine::text::ToUtf16Strict(bytes);
        if (!text)
            Throw(at, std::string(what) + " is not valid UTF-8");
        return std::move(*text);
    }

    // ---- primitives

    PrimitiveType PrimitiveCode(const char* what) {
        const std::size_t at = _pos;
        const std::uint8_t code = U8(what);
        if (!IsValuePrimitive(code))
            Throw(at, std::string(what) + " has the primitive type code " + std::to_string(code) +
                          ", which is not a value type");
        return static_cast<PrimitiveType>(code);
    }

    static std::uint64_t SignExtend(std::uint64_t raw, int bits) {
        const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
        return (raw ^ sign) - sign;
    }

    /// A char is one UTF-8 encoded character of 1 to 4 bytes.
    std::uint64_t Char() {
        const std::size_t at = _pos;
        const std::uint8_t lead = U8("a char");
        int extra = 0;
        std::uint32_t point = lead;
        if (lead >= 0xc2 && lead <= 0xdf) {
            extra = 1;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            extra = 2;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            extra = 3;
            point = lead & 0x07;
        } else if (lead >= 0x80) {
            Throw(at, "a char is not valid UTF-8");
        }
        for (int i = 0; i < extra; ++i) {
            const std::uint8_t next = U8("a char");
            if ((next & 0xc0) != 0x80)
                Throw(at, "a char is not valid UTF-8");
            point = (point << 6) | (next & 0x3f);
        }
        return point;
    }

    Value Primitive(PrimitiveType type) {
        const char* what = "a primitive value";
        switch (type) {
            case PrimitiveType::Boolean:
                return Value::Primitive(type, U8(what) != 0 ? 1 : 0);
            case PrimitiveType::Byte:
                return Value::Primitive(type, LittleEndian(1, what));
            case PrimitiveType::SByte:
                return Value::Primitive(type, SignExtend(LittleEndian(1, what), 8));
            case PrimitiveType::Int16:
                return Value::Primitive(type, SignExtend(LittleEndian(2, what), 16));
            case PrimitiveType::UInt16:
                return Value::Primitive(type, LittleEndian(2, what));
            case PrimitiveType::Int32:
                return Value::Primitive(type, SignExtend(LittleEndian(4, what), 32));
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return Value::Primitive(type, LittleEndian(4, what));
            case PrimitiveType::Int64:
            case PrimitiveType::UInt64:
            case PrimitiveType::Double:
            case PrimitiveType::TimeSpan:
            case PrimitiveType::DateTime:
                return Value::Primitive(type, LittleEndian(8, what));
            case PrimitiveType::Char:
                return Value::Primitive(type, Char());
            case PrimitiveType::Decimal:
                _graph.decimals.push_back(Name("a decimal"));
                return Value::Primitive(type, _graph.decimals.size() - 1);
            case PrimitiveType::None:
            case PrimitiveType::Null:
            case PrimitiveType::String:
                break;
        }
        Throw(_pos, "not a primitive value type");
    }

    // ---- type information

    BinaryType BinaryTypeCode() {
        const std::size_t at = _pos;
        const std::uint8_t code = U8("the member types");
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            Throw(at, "binary type code " + std::to_string(code) + " is not defined");
        return static_cast<BinaryType>(code);
    }

    void AdditionalInfo(MemberType& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitive = PrimitiveCode("a member type");
                break;
            case BinaryType::SystemClass:
                type.className = Name("a class name");
                break;
            case BinaryType::Class:
                type.className = Name("a class name");
                type.libraryId = I32("a class type");
                break;
            case BinaryType::String:
            case BinaryType::Object:
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
                break;
        }
    }

    // ---- records

    void ReadHeader() {
        if (_bytes.empty())
            Throw(0, "the stream is empty");
        if (_bytes[0] != 0)
            Throw(0, "not a .NET binary serialization stream (it does not begin with a header record)");
        _pos = 1;
        _graph.rootId = I32("the header");
        _graph.headerId = I32("the header");
        const std::int32_t major = I32("the header");
        const std::int32_t minor = I32("the header");
        if (major != 1 || minor != 0)
            Throw(9, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }

    void ReadLibrary() {
        const std::int32_t id = I32("a library record");
        std::string name = Name("a library name");
        if (!_graph.libraries.emplace(id, std::move(name)).second)
            Throw(_recordStart, "library " + std::to_string(id) + " is declared twice");
    }

    template <class T>
    T& Add(std::int32_t id, T object) {
        auto [where, added] = _graph.objects.emplace(id, std::move(object));
        if (!added)
            Throw(_recordStart, "object id " + std::to_string(id) + " is used twice");
        return std::get<T>(where->second);
    }

    void Push(ClassObject& object, std::int32_t id) {
        if (!object.info->memberNames.empty())
            _stack.push_back(
                {&object, nullptr, id, 0, static_cast<std::int64_t>(object.info->memberNames.size())});
    }

    void Push(ArrayObject& array, std::int32_t id) {
        if (array.length > 0)
            _stack.push_back({nullptr, &array, id, 0, array.length});
    }

    std::int32_t ReadClass(RecordType record) {
        auto info = std::make_shared<ClassInfo>();
        info->record = record;
        const std::int32_t id = I32("a class record");
        info->name = Name("a class name");
        const std::int32_t count = Count("the member count", 1);
        info->memberNames.reserve(static_cast<std::size_t>(count));
        std::unordered_set<std::string_view> seen;
        for (std::int32_t i = 0; i < count; ++i) {
            const std::size_t at = _pos;
            std::string_view name = RawString("a member name");
            if (!seen.insert(name).second)
                Throw(at, "class " + Quote(info->name) + " names the member " + Quote(name) + " twice");
            info->memberNames.emplace_back(name);
        }
        const bool typed = record == RecordType::ClassWithMembersAndTypes ||
                           record == RecordType::SystemClassWithMembersAndTypes;
        if (typed) {
            info->memberTypes.resize(static_cast<std::size_t>(count));
            for (MemberType& type : info->memberTypes) type.binaryType = BinaryTypeCode();
            for (MemberType& type : info->memberTypes) AdditionalInfo(type);
        }
        if (record == RecordType::ClassWithMembersAndTypes || record == RecordType::ClassWithMembers) {
            const std::size_t at = _pos;
            info->libraryId = I32("a class record");
            if (!_graph.libraries.count(*info->libraryId))
                Throw(at, "class " + Quote(info->name) + " belongs to library " +
                              std::to_string(*info->libraryId) + ", which has not been declared");
        }
        _classes[id] = info;
        ClassObject& object = Add(id, ClassObject{std::move(info), {}});
        Push(object, id);
        return id;
    }

    std::int32_t ReadClassWithId() {
        const std::int32_t id = I32("a class record");
        const std::size_t at = _pos;
        const std::int32_t metadata = I32("a class record");
        auto known = _classes.find(metadata);
        if (known == _classes.end())
            Throw(at, "object " + std::to_string(id) + " reuses the class of object " +
                          std::to_string(metadata) + ", which has not appeared");
        ClassObject& object = Add(id, ClassObject{known->second, {}});
        Push(object, id);
        return id;
    }

    void CheckPrimitiveArray(const ArrayObject& array, std::size_t at) {
        if (array.element.binaryType != BinaryType::Primitive)
            return;
        const std::size_t size = MinimumPrimitiveSize(array.element.primitive);
        if (static_cast<std::uint64_t>(array.length) * size > Left())
            Throw(at, "an array of " + std::to_string(array.length) + " " +
                          nrbf::Name(array.element.primitive) + " claims more than the " +
                          std::to_string(Left()) + " bytes left");
    }

    std::int32_t ReadSingleArray(RecordType record) {
        ArrayObject array;
        array.record = record;
        const std::int32_t id = I32("an array record");
        const std::size_t at = _pos;
        array.length = Count("an array length", 0);
        array.lengths = {array.length};
        array.lowerBounds = {0};
        if (record == RecordType::ArraySinglePrimitive) {
            array.element.binaryType = BinaryType::Primitive;
            array.element.primitive = PrimitiveCode("an array");
        } else {
            array.element.binaryType =
                record == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object;
        }
        CheckPrimitiveArray(array, at);
        Push(Add(id, std::move(array)), id);
        return id;
    }

    std::int32_t ReadBinaryArray() {
        ArrayObject array;
        array.record = RecordType::BinaryArray;
        const std::int32_t id = I32("an array record");
        std::size_t at = _pos;
        const std::uint8_t shape = U8("an array record");
        if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
            Throw(at, "array shape " + std::to_string(shape) + " is not defined");
        array.shape = static_cast<BinaryArrayType>(shape);
        at = _pos;
        const std::int32_t rank = I32("an array record");
        if (rank < 1 || rank > MAX_RANK)
            Throw(at, "an array rank of " + std::to_string(rank) + " is out of range");
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            at = _pos;
            array.lengths.push_back(Count("an array length", 0));
            total *= array.lengths.back();
            if (total > std::numeric_limits<std::int32_t>::max())
                Throw(at, "the array has more than 2147483647 elements");
        }
        const bool offset = array.shape == BinaryArrayType::SingleOffset ||
                            array.shape == BinaryArrayType::JaggedOffset ||
                            array.shape == BinaryArrayType::RectangularOffset;
        for (std::int32_t i = 0; i < rank; ++i)
            array.lowerBounds.push_back(offset ? I32("an array record") : 0);
        array.length = static_cast<std::int32_t>(total);
        at = _pos;
        array.element.binaryType = BinaryTypeCode();
        AdditionalInfo(array.element);
        CheckPrimitiveArray(array, at);
        Push(Add(id, std::move(array)), id);
        return id;
    }

    /// Reads a record that defines an object (class, array, string) and returns true; false, having
    /// read only the code, if `code` is another kind of record.
    bool ReadObjectRecord(std::uint8_t code, std::int32_t* id = nullptr) {
        std::int32_t made = 0;
        switch (static_cast<RecordType>(code)) {
            case RecordType::ClassWithId:
                made = ReadClassWithId();
                break;
            case RecordType::SystemClassWithMembers:
            case RecordType::ClassWithMembers:
            case RecordType::SystemClassWithMembersAndTypes:
            case RecordType::ClassWithMembersAndTypes:
                made = ReadClass(static_cast<RecordType>(code));
                break;
            case RecordType::BinaryObjectString: {
                made = I32("a string record");
                std::u16string text = Text("a string");
                Add(made, StringObject{std::move(text)});
                break;
            }
            case RecordType::BinaryArray:
                made = ReadBinaryArray();
                break;
            case RecordType::ArraySinglePrimitive:
            case RecordType::ArraySingleObject:
            case RecordType::ArraySingleString:
                made = ReadSingleArray(static_cast<RecordType>(code));
                break;
            default:
                return false;
        }
        if (id)
            *id = made;
        return true;
    }

    static std::string RecordName(std::uint8_t code) {
        std::string name = nrbf::Name(static_cast<RecordType>(code));
        return name.empty() ? "record of undefined type " + std::to_string(code) : name + " record";
    }

    /// One member or element value written as a record. `nullsLeft` is 0 for a class member (no
    /// runs of nulls there), else the slots left in the array; a run of nulls comes back in `nulls`.
    Value ReadValue(std::int64_t nullsLeft, std::int64_t& nulls) {
        for (;;) {
            _recordStart = _pos;
            const std::uint8_t code = U8("a member value");
            switch (static_cast<RecordType>(code)) {
                case RecordType::BinaryLibrary:
                    ReadLibrary();
                    continue;
                case RecordType::ObjectNull:
                    return Value::Null();
                case RecordType::ObjectNullMultiple256:
                case RecordType::ObjectNullMultiple: {
                    if (nullsLeft == 0)
                        Throw(_recordStart, "a run of nulls stands outside an array");
                    const std::int64_t count =
                        static_cast<RecordType>(code) == RecordType::ObjectNullMultiple256
                            ? U8("a run of nulls")
                            : I32("a run of nulls");
                    if (count < 1 || count > nullsLeft)
                        Throw(_recordStart, "a run of " + std::to_string(count) + " nulls does not fit the " +
                                                std::to_string(nullsLeft) + " slots left in the array");
                    nulls = count;
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a reference");
                    _references.emplace_back(id, _recordStart);
                    return Value::Reference(id);
                }
                case RecordType::MemberPrimitiveTyped:
                    return Primitive(PrimitiveCode("a primitive value"));
                default: {
                    std::int32_t id = 0;
                    if (ReadObjectRecord(code, &id))
                        return Value::Reference(id);
                    Throw(_recordStart, "unexpected " + RecordName(code) + " where a value belongs");
                }
            }
        }
    }

    void FillNext() {
        const std::size_t index = _stack.size() - 1;
        const Frame frame = _stack[index];
        if (frame.next == frame.count) {
            _stack.pop_back();
            return;
        }
        // Advance before reading: the value may push frames of its own.
        ++_stack[index].next;
        if (frame.object) {
            const ClassInfo& info = *frame.object->info;
            const auto member = static_cast<std::size_t>(frame.next);
            if (!info.memberTypes.empty() && info.memberTypes[member].binaryType == BinaryType::Primitive) {
                frame.object->values.push_back(Primitive(info.memberTypes[member].primitive));
                return;
            }
            std::int64_t nulls = 0;
            Value value = ReadValue(0, nulls);
            frame.object->values.push_back(value);
            return;
        }
        ArrayObject& array = *frame.array;
        const auto position = static_cast<std::int32_t>(frame.next);
        if (array.element.binaryType == BinaryType::Primitive) {
            array.entries.emplace_back(position, Primitive(array.element.primitive));
            return;
        }
        std::int64_t nulls = 0;
        Value value = ReadValue(frame.count - frame.next, nulls);
        if (nulls > 0)
            _stack[index].next = frame.next + nulls;
        else if (!value.IsNull())
            array.entries.emplace_back(position, value);
    }

    std::string_view _bytes;
    std::size_t _pos = 0;
    std::size_t _recordStart = 0;
    Graph _graph;
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> _classes;
    std::vector<std::pair<std::int32_t, std::size_t>> _references;
    std::vector<Frame> _stack;
};

}  // namespace

ReadResult Read(std::string_view bytes) {
    try {
        Parser parser(bytes);
        return {parser.Run(), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, "at byte " + std::to_string(fault.offset) + ": " + fault.message};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "the stream needs more memory than there is"};
    }
}

}  // namespace engine::nrbf
