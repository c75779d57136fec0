/*
 * Decodes a binary serialization stream into a `Graph` in one forward pass. `Read` runs a
 * `Parser`, whose loop either reads a top-level record or, while the stack holds a frame, fills
 * the next slot of the innermost object. An object enters the graph as soon as its record's head
 * is read and gets a frame if it has slots to fill; the slot that holds it stores just its id, so
 * nesting costs stack entries here and not C++ recursion. Growth is charged against a budget that
 * follows the input's size. Errors travel as a `Fault` with a byte offset, which `Read` turns into
 * text.
 */
#include "engine/platform/nrbf/Reader.h"

#include <algorithm>
#include <array>
#include <limits>

#include "engine/core/Excerpt.h"
#include "engine/platform/Text.h"

namespace engine::nrbf {
namespace {

// The highest rank .NET allows. It also bounds the `lengths` and `lowerBounds` of a layout, which
// lets `ReadBinaryArray` charge a fixed amount for both.
constexpr std::int32_t MAX_RANK = 32;

/// Thrown inside the parser only; `Read` turns it into the error text.
struct Fault {
    // Position in the input that the message is about, often the start of the offending field and
    // not where reading stopped.
    std::size_t offset;
    std::string message;
};

/// A name from the stream, fit for a one-line message.
std::string Quote(std::string_view name) {
    std::string quoted = "'";
    quoted += engine::Excerpt(name);
    quoted += '\'';
    return quoted;
}

/// What the graph's containers cost beyond their elements: a hash node's link, its bucket and the
/// allocator's header.
constexpr std::size_t NODE_OVERHEAD = 3 * sizeof(void*);
// Charged once per object in `Add`, whatever its kind; members, elements and texts are charged
// apart from it.
constexpr std::size_t OBJECT_COST = sizeof(ObjectTable::Entry) + ObjectTable::INDEX_BYTES + NODE_OVERHEAD;

/// Heap bytes a text of `size` units takes beyond its string object (none while it fits inline).
template <class Char>
std::size_t HeapOf(std::size_t size) {
    // 15 `char` or 7 `char16_t` fit inline. A `char` text of 16 therefore counts 17 bytes with its
    // terminator, and a UTF-16 text of 8 units counts 18.
    constexpr std::size_t INLINE = 15 / sizeof(Char);
    return size <= INLINE ? 0 : (size + 1) * sizeof(Char);
}

/// The layout shared by every one-dimensional array from index 0 of that element type.
std::shared_ptr<const ArrayLayout> SharedLayout(BinaryType type, PrimitiveType primitive) {
    // Primitive layouts are indexed directly by type code, so every code up to `String` gets a
    // slot, also those that no array uses. The three other layouts follow after them.
    constexpr std::size_t PRIMITIVES = static_cast<std::size_t>(PrimitiveType::String) + 1;
    // Built on the first call and shared from then on by all parsers; initialization of a local
    // static is thread-safe, and the layouts are const.
    static const auto layouts = [] {
        std::array<std::shared_ptr<const ArrayLayout>, PRIMITIVES + 3> made;
        for (std::size_t code = 0; code < PRIMITIVES; ++code)
            made[code] = std::make_shared<const ArrayLayout>(
                ArrayLayout{BinaryArrayType::Single,
                            {},
                            {},
                            {BinaryType::Primitive, static_cast<PrimitiveType>(code), {}, 0}});
        // The order here must match the `PRIMITIVES`, `PRIMITIVES + 1` and `PRIMITIVES + 2`
        // lookups in the switch below.
        const BinaryType others[] = {BinaryType::String, BinaryType::Object, BinaryType::ObjectArray};
        for (std::size_t i = 0; i < 3; ++i)
            made[PRIMITIVES + i] = std::make_shared<const ArrayLayout>(
                ArrayLayout{BinaryArrayType::Single, {}, {}, {others[i], PrimitiveType::None, {}, 0}});
        return made;
    }();
    switch (type) {
        case BinaryType::Primitive:
            return layouts[static_cast<std::size_t>(primitive)];
        case BinaryType::String:
            return layouts[PRIMITIVES];
        case BinaryType::Object:
            return layouts[PRIMITIVES + 1];
        case BinaryType::ObjectArray:
            return layouts[PRIMITIVES + 2];
        default:
            // Null tells `ReadBinaryArray` to build a layout of its own. `ReadSingleArray` asks
            // only for the three kinds Primitive, String and Object and so never gets it.
            return nullptr;
    }
}

/// One object being filled: a class's members or an array's elements, in stream order.
struct Frame {
    // These pointers stay good while later objects are added, because the table never moves an
    // object once it is in.
    ClassObject* object = nullptr;  // exactly one of object and array is set
    ArrayObject* array = nullptr;
    std::int32_t id = 0;
    // Index of the slot to read next; the frame is finished when it equals `count`. A run of nulls
    // moves it by more than one.
    std::int64_t next = 0;
    std::int64_t count = 0;
};

// Serves a single stream, since `Run` moves the graph out at the end. Two invariants carry the
// arithmetic: `_pos` never passes the end of `_bytes`, and `_used` never exceeds `_budget`, so
// neither `Left` nor the subtraction in `Charge` can wrap.
class Parser {
public:
    // The input size is capped before it is multiplied, so that the product cannot wrap, and the
    // `max` with 1 avoids a division by zero. With `memoryPerInputByte` at 0 the budget is the
    // fixed allowance alone.
    Parser(std::string_view bytes, const Limits& limits)
        : _bytes(bytes),
          _limits(limits),
          _budget(MEMORY_ALLOWANCE +
                  std::min(bytes.size(), std::numeric_limits<std::size_t>::max() /
                                             std::max<std::size_t>(limits.memoryPerInputByte, 1)) *
                      limits.memoryPerInputByte) {}

    // Open frames go first: the bytes after an object's head are its values, so no top-level
    // record may be read before the stack is empty. It follows that an end record inside an
    // unfinished object is an error, raised by `ReadValue`, and not an early end. A stream that
    // stops without an end record fails in `U8`.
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
        // This can run only after the last record, since a reference may name an object that comes
        // later. It upholds the promise that every reference in the graph finds its object. The
        // offset kept with each id lets the message point at the reference itself.
        for (const auto& [id, offset] : _references)
            if (!_graph.Find(id))
                Throw(offset,
                      "reference to object " + std::to_string(id) + ", which the stream never defines");
        // Offset 1 is where the header holds the root id, right after the record code.
        if (!_graph.Find(_graph.rootId))
            Throw(1, "the root object " + std::to_string(_graph.rootId) + " is not in the stream");
        // The explicit move is needed because `_graph` is a member, which a plain return would
        // copy. Moving the deque hands over its blocks, so the pointers in the object index still
        // point at the same objects.
        return std::move(_graph);
    }

private:
    // ---- bytes

    [[noreturn]] void Throw(std::size_t offset, std::string message) const {
        throw Fault{offset, std::move(message)};
    }

    std::size_t Left() const { return _bytes.size() - _pos; }

    // ---- memory

    /// Counts `bytes` more against the budget, before they are taken.
    void Charge(std::size_t bytes) {
        // Comparing with what remains, instead of adding `bytes` to `_used`, keeps a huge request
        // from wrapping past the check. Charges are never given back, so temporary lists count
        // until the end as well.
        if (bytes > _budget - _used)
            Throw(_recordStart, "the stream needs more memory than " +
                                    std::to_string(_limits.memoryPerInputByte) +
                                    " bytes for each of its bytes");
        _used += bytes;
    }

    /// Appends to a vector, counting what its growth takes (it doubles when full).
    template <class T, class... Args>
    void Append(std::vector<T>& vector, Args&&... args) {
        // A full vector of capacity 4 is charged 4 more elements, its growth to 8. An empty one is
        // charged 1. Over the growth steps 1, 1, 2 and 4 the charges add up to the capacity of 8.
        if (vector.size() == vector.capacity())
            Charge(std::max<std::size_t>(vector.capacity(), 1) * sizeof(T));
        vector.emplace_back(std::forward<Args>(args)...);
    }

    // Checks before anything is read, so a failed read leaves `_pos` at the start of the field
    // that was cut off.
    void Need(std::size_t count, const char* what) const {
        if (count > Left())
            Throw(_pos, std::string("the stream ends inside ") + what);
    }

    // Puts the value together byte by byte, so the result does not depend on the host's byte order
    // or on alignment: the bytes 01 02 give 0x0201. The cast to `unsigned char` keeps bytes from
    // 0x80 up from being sign-extended into the higher bits. `size` must be at most 8.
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
        // Remembered before the read, so that the message points at the count and not behind it.
        const std::size_t at = _pos;
        const std::int32_t count = I32(what);
        if (count < 0)
            Throw(at, std::string(what) + " is negative (" + std::to_string(count) + ")");
        // Stops a tiny stream from claiming a huge count before memory is reserved for it. Array
        // lengths pass 0 for `perItem` and skip this check, because one short record can stand for
        // a long run of nulls. The product is taken in 64 bits.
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
            // Four bytes have given 28 bits, so the fifth may add 3 more, which is at most 0x07.
            // The test also refuses a fifth byte with its continuation bit set, so the loop ends
            // after five bytes at the latest and the shift stays below 32.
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

    // Flipping the sign bit and subtracting it again fills the upper bits with it. For 8 bits,
    // 0xff becomes 0x7f and then 0x7f - 0x80, which is -1 in 64 bits; 0x05 becomes 0x85 and then 5
    // again. The arithmetic is unsigned, so the wrap is well defined.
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
        // The lead byte tells how many bytes follow and which of its bits belong to the character.
        // Leads below 0x80 are the character itself; 0x80 to 0xc1 and 0xf5 upward match no range
        // and end in the error.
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
            // Each following byte adds 6 bits. For E2 82 AC the point goes from 0x2 to 0x82 and
            // then to 0x20ac, the euro sign.
            point = (point << 6) | (next & 0x3f);
        }
        return point;
    }

    // Reads the bare value, with no type code before it; the type comes from the class, the array
    // or the typed record. The signed integers are extended by sign, so that their bits can be
    // read as a 64-bit number whatever their width.
    Value Primitive(PrimitiveType type) {
        const char* what = "a primitive value";
        switch (type) {
            case PrimitiveType::Boolean:
                // Any byte other than 0 counts as true and is stored as 1, so that equal Booleans
                // have equal bits.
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
            // A decimal is written as text, which does not fit in `bits`. The text goes to the
            // graph's list, and the value keeps its index there, which is the last one after the
            // append.
            case PrimitiveType::Decimal: {
                std::string text = Name("a decimal");
                Charge(HeapOf<char>(text.size()));
                Append(_graph.decimals, std::move(text));
                return Value::Primitive(type, _graph.decimals.size() - 1);
            }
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
        // Checked before the cast, so that the switch in `AdditionalInfo` meets only the kinds it
        // lists.
        if (code > static_cast<std::uint8_t>(BinaryType::PrimitiveArray))
            Throw(at, "binary type code " + std::to_string(code) + " is not defined");
        return static_cast<BinaryType>(code);
    }

    // Reads what the stream adds for one type code: a primitive code, a class name, or a class
    // name with a library id. The last four kinds add no bytes at all, so reading anything for
    // them would shift everything after it.
    void AdditionalInfo(MemberType& type) {
        switch (type.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                type.primitive = PrimitiveCode("a member type");
                break;
            case BinaryType::SystemClass:
                type.className = Name("a class name");
                Charge(HeapOf<char>(type.className.size()));
                break;
            case BinaryType::Class:
                type.className = Name("a class name");
                Charge(HeapOf<char>(type.className.size()));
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
        // Both version numbers are read before either is judged. The error names offset 9, where
        // the major number starts: 1 byte of record code and two 4-byte ids come before it.
        const std::int32_t minor = I32("the header");
        if (major != 1 || minor != 0)
            Throw(9, "format version " + std::to_string(major) + "." + std::to_string(minor) + " is not 1.0");
    }

    void ReadLibrary() {
        const std::int32_t id = I32("a library record");
        std::string name = Name("a library name");
        Charge(sizeof(std::pair<const std::int32_t, std::string>) + NODE_OVERHEAD +
               HeapOf<char>(name.size()));
        // `emplace` leaves an existing entry alone and reports it, so a second declaration of an
        // id is refused instead of replacing the name that earlier classes refer to.
        if (!_graph.libraries.emplace(id, std::move(name)).second)
            Throw(_recordStart, "library " + std::to_string(id) + " is declared twice");
    }

    // Puts the object in the table before its values are read. That gives `Push` an address that
    // stays fixed, and lets a member refer back to the object that contains it. The `std::get`
    // cannot fail, as the entry was just made from a `T`.
    template <class T>
    T& Add(std::int32_t id, T object) {
        Charge(OBJECT_COST);
        Object* added = _graph.objects.Add(id, std::move(object));
        if (!added)
            Throw(_recordStart, "object id " + std::to_string(id) + " is used twice");
        return std::get<T>(*added);
    }

    void Push(Frame frame) {
        // A frame stays on the stack until it is on top again, even when its last slot has been
        // read. A chain of objects linked through their last members therefore counts in full
        // toward the limit.
        if (_stack.size() >= _limits.maxNesting)
            Throw(_recordStart,
                  "objects are nested more than " + std::to_string(_limits.maxNesting) + " deep");
        Append(_stack, frame);
    }

    void Push(ClassObject& object, std::int32_t id) {
        const std::size_t members = object.info->memberNames.size();
        // Without slots there is nothing to fill, so the object is complete already and needs no
        // frame.
        if (members == 0)
            return;
        Charge(members * sizeof(Value));
        // Room for every member is charged and taken here, so the `push_back` calls in `FillNext`
        // need no charge of their own.
        object.values.reserve(members);
        Push(Frame{&object, nullptr, id, 0, static_cast<std::int64_t>(members)});
    }

    void Push(ArrayObject& array, std::int32_t id) {
        if (array.length == 0)
            return;
        // Every element that is not null takes at least a reference's 5 bytes: room for as many as
        // can follow, taken at once, spares the doubling growth that would take twice the room.
        if (array.Element().binaryType != BinaryType::Primitive) {
            // The declared length alone must not decide the reservation: an array of 1000000 slots
            // with 50 bytes left in the stream gets room for 10 entries.
            const auto most = std::min<std::size_t>(static_cast<std::size_t>(array.length), Left() / 5);
            // `sizeof` does not evaluate its operand, so naming `entries[0]` is fine while the
            // vector is empty.
            Charge(most * sizeof(array.entries[0]));
            array.entries.reserve(most);
        }
        Push(Frame{nullptr, &array, id, 0, array.length});
    }

    std::int32_t ReadClass(RecordType record) {
        auto info = std::make_shared<ClassInfo>();
        info->record = record;
        const std::int32_t id = I32("a class record");
        info->name = Name("a class name");
        // Each member name takes at least its one length byte, so there cannot be more members
        // than bytes left.
        const std::int32_t count = Count("the member count", 1);
        const auto members = static_cast<std::size_t>(count);
        const bool typed = record == RecordType::ClassWithMembersAndTypes ||
                           record == RecordType::SystemClassWithMembersAndTypes;
        // The class's shape, its entry among the classes and, for the duplicate check, one view per name.
        Charge(sizeof(ClassInfo) + NODE_OVERHEAD + HeapOf<char>(info->name.size()) +
               sizeof(std::pair<const std::int32_t, std::shared_ptr<const ClassInfo>>) + NODE_OVERHEAD +
               members * (sizeof(std::string) + sizeof(std::string_view) + (typed ? sizeof(MemberType) : 0)));
        info->memberNames.reserve(members);
        // The views point into the input, not into `memberNames`, and the offset beside each lets
        // the error point at the repeated name.
        std::vector<std::pair<std::string_view, std::size_t>> names;
        names.reserve(members);
        for (std::size_t i = 0; i < members; ++i) {
            const std::size_t at = _pos;
            std::string_view name = RawString("a member name");
            Charge(HeapOf<char>(name.size()));
            info->memberNames.emplace_back(name);
            names.emplace_back(name, at);
        }
        // Sorting puts equal names side by side, so comparing neighbours finds every duplicate
        // without testing all pairs, which matters for a class with very many members.
        // `memberNames` itself keeps the stream's order, which the values depend on.
        std::sort(names.begin(), names.end());
        for (std::size_t i = 1; i < names.size(); ++i)
            if (names[i].first == names[i - 1].first)
                Throw(std::max(names[i].second, names[i - 1].second),
                      "class " + Quote(info->name) + " names the member " + Quote(names[i].first) + " twice");
        if (typed) {
            info->memberTypes.resize(members);
            // The stream gives the type codes of all members first and the additional information
            // of all members after them, so these two loops cannot be merged.
            for (MemberType& type : info->memberTypes) type.binaryType = BinaryTypeCode();
            for (MemberType& type : info->memberTypes) AdditionalInfo(type);
        }
        // Only these two record kinds carry a library id, and it comes after the member types. The
        // library must have been declared by then, which is why library records are also accepted
        // in front of a value.
        if (record == RecordType::ClassWithMembersAndTypes || record == RecordType::ClassWithMembers) {
            const std::size_t at = _pos;
            info->libraryId = I32("a class record");
            if (!_graph.libraries.count(*info->libraryId))
                Throw(at, "class " + Quote(info->name) + " belongs to library " +
                              std::to_string(*info->libraryId) + ", which has not been declared");
        }
        // The shape is filed under the id of the object that declared it, which is how
        // `ClassWithId` records refer to it. This must come before the next line, which moves
        // `info` away.
        _classes[id] = info;
        ClassObject& object = Add(id, ClassObject{std::move(info), {}});
        Push(object, id);
        return id;
    }

    // The record holds just the new object's id and the id of the object whose record declared the
    // class. An object made here is not filed in `_classes` itself, so later records have to name
    // the declaring object and not this one.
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

    /// A primitive array's values follow raw, so its length is checked against the bytes left, and
    /// its entries, all of which it stores, are taken at once.
    void CheckPrimitiveArray(ArrayObject& array, std::size_t at) {
        const MemberType& element = array.Element();
        if (element.binaryType != BinaryType::Primitive)
            return;
        // If an element takes at least 4 bytes, a length of 10 needs 40 bytes left. This must run
        // after the element type has been read, when `_pos` stands at the first value.
        const std::size_t size = MinimumPrimitiveSize(element.primitive);
        if (static_cast<std::uint64_t>(array.length) * size > Left())
            Throw(at, "an array of " + std::to_string(array.length) + " " + nrbf::Name(element.primitive) +
                          " claims more than the " + std::to_string(Left()) + " bytes left");
        Charge(static_cast<std::size_t>(array.length) * sizeof(array.entries[0]));
        array.entries.reserve(static_cast<std::size_t>(array.length));
    }

    std::int32_t ReadSingleArray(RecordType record) {
        ArrayObject array;
        array.record = record;
        const std::int32_t id = I32("an array record");
        const std::size_t at = _pos;
        // The length is not held against the bytes left yet, because the element type that decides
        // whether that is right comes later.
        array.length = Count("an array length", 0);
        if (record == RecordType::ArraySinglePrimitive)
            array.layout = SharedLayout(BinaryType::Primitive, PrimitiveCode("an array"));
        else
            array.layout = SharedLayout(
                record == RecordType::ArraySingleString ? BinaryType::String : BinaryType::Object,
                PrimitiveType::None);
        CheckPrimitiveArray(array, at);
        // Moving the array into the table keeps the room reserved for its entries, which
        // `FillNext` relies on for primitive elements.
        Push(Add(id, std::move(array)), id);
        return id;
    }

    std::int32_t ReadBinaryArray() {
        ArrayObject array;
        array.record = RecordType::BinaryArray;
        ArrayLayout layout;
        const std::int32_t id = I32("an array record");
        std::size_t at = _pos;
        const std::uint8_t shape = U8("an array record");
        if (shape > static_cast<std::uint8_t>(BinaryArrayType::RectangularOffset))
            Throw(at, "array shape " + std::to_string(shape) + " is not defined");
        layout.shape = static_cast<BinaryArrayType>(shape);
        at = _pos;
        const std::int32_t rank = I32("an array record");
        if (rank < 1 || rank > MAX_RANK)
            Throw(at, "an array rank of " + std::to_string(rank) + " is out of range");
        std::int64_t total = 1;
        for (std::int32_t i = 0; i < rank; ++i) {
            at = _pos;
            layout.lengths.push_back(Count("an array length", 0));
            // `total` was at most 2147483647 before this step and so is the length, so the product
            // fits in 64 bits and is checked before the next one. Lengths of 65536 and 32768 give
            // 2147483648 and are refused. A length of 0 makes the array empty, but the remaining
            // dimensions are still read.
            total *= layout.lengths.back();
            if (total > std::numeric_limits<std::int32_t>::max())
                Throw(at, "the array has more than 2147483647 elements");
        }
        // Lower bounds are in the stream for the offset shapes only, one per dimension, after all
        // the lengths.
        const bool offset = layout.shape == BinaryArrayType::SingleOffset ||
                            layout.shape == BinaryArrayType::JaggedOffset ||
                            layout.shape == BinaryArrayType::RectangularOffset;
        if (offset)
            for (std::int32_t i = 0; i < rank; ++i) layout.lowerBounds.push_back(I32("an array record"));
        // An empty list is how the layout says one dimension: `Rank` relies on it, and `length`
        // holds the size. It also keeps the length out of the layout.
        if (rank == 1)
            layout.lengths.clear();
        array.length = static_cast<std::int32_t>(total);
        at = _pos;
        layout.element.binaryType = BinaryTypeCode();
        AdditionalInfo(layout.element);
        // Only such an array can use a shared layout. Even then `SharedLayout` gives null for
        // element kinds it does not keep, such as string arrays, and the array gets its own layout
        // below.
        const bool plain =
            layout.shape == BinaryArrayType::Single && rank == 1 && layout.element.className.empty();
        if (plain) {
            array.layout = SharedLayout(layout.element.binaryType, layout.element.primitive);
        }
        if (!array.layout) {
            // Covers both dimension lists at their largest, 2 * 32 * 4 = 256 bytes, whatever the
            // rank is. The heap part of a class name was charged by `AdditionalInfo`.
            Charge(sizeof(ArrayLayout) + NODE_OVERHEAD + 2 * MAX_RANK * sizeof(std::int32_t));
            array.layout = std::make_shared<const ArrayLayout>(std::move(layout));
        }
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
                Charge(HeapOf<char16_t>(text.size()));
                // A string has no slots, so it is complete here and gets no frame.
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
        // Loops only for library records, which may stand before the value that needs them and are
        // not values themselves.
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
                    // An array being filled has at least one slot left, so 0 can stand for a class
                    // member without being mistaken for an array.
                    if (nullsLeft == 0)
                        Throw(_recordStart, "a run of nulls stands outside an array");
                    const std::int64_t count =
                        static_cast<RecordType>(code) == RecordType::ObjectNullMultiple256
                            ? U8("a run of nulls")
                            : I32("a run of nulls");
                    // A run must cover at least one slot and may not pass the array's end;
                    // otherwise `next` could go beyond `count`, and the test for equality that
                    // ends a frame would never hold.
                    if (count < 1 || count > nullsLeft)
                        Throw(_recordStart, "a run of " + std::to_string(count) + " nulls does not fit the " +
                                                std::to_string(nullsLeft) + " slots left in the array");
                    nulls = count;
                    return Value::Null();
                }
                case RecordType::MemberReference: {
                    const std::int32_t id = I32("a reference");
                    // Only references forward need checking at the end: the others name objects already read.
                    if (!_graph.Find(id))
                        Append(_references, id, _recordStart);
                    return Value::Reference(id);
                }
                case RecordType::MemberPrimitiveTyped:
                    // Used where the declared type does not fix the primitive, such as a member of
                    // type object: the record carries the type code before the value.
                    return Primitive(PrimitiveCode("a primitive value"));
                default: {
                    std::int32_t id = 0;
                    // The object may still be empty at this point. Its frame is now on top of the
                    // stack and is filled before the slot after this one is read.
                    if (ReadObjectRecord(code, &id))
                        return Value::Reference(id);
                    Throw(_recordStart, "unexpected " + RecordName(code) + " where a value belongs");
                }
            }
        }
    }

    void FillNext() {
        const std::size_t index = _stack.size() - 1;
        // A copy, not a reference: reading a value can push a frame, which may reallocate
        // `_stack`. After that the frame is reached again through `index`, which stays right
        // because frames are only added above it.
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
            // A member declared as primitive stands as a bare value without a record code. Every
            // other member, and every member of a class without type information, comes as a
            // record.
            if (!info.memberTypes.empty() && info.memberTypes[member].binaryType == BinaryType::Primitive) {
                frame.object->values.push_back(Primitive(info.memberTypes[member].primitive));
                return;
            }
            // Stays 0, since `ReadValue` refuses a run of nulls when it is given no slots.
            std::int64_t nulls = 0;
            Value value = ReadValue(0, nulls);
            frame.object->values.push_back(value);
            return;
        }
        ArrayObject& array = *frame.array;
        const auto position = static_cast<std::int32_t>(frame.next);
        const MemberType& element = array.Element();
        if (element.binaryType == BinaryType::Primitive) {
            array.entries.emplace_back(position, Primitive(element.primitive));  // reserved in full
            return;
        }
        std::int64_t nulls = 0;
        Value value = ReadValue(frame.count - frame.next, nulls);
        // Replaces the single step made above: with `frame.next` at 4, a run of 3 nulls covers
        // slots 4 to 6 and sets `next` to 7, not 5. A lone null leaves `nulls` at 0 and stores
        // nothing, as the step above has already passed its slot.
        if (nulls > 0)
            _stack[index].next = frame.next + nulls;
        else if (!value.IsNull())
            Append(array.entries, position, value);
    }

    // The caller's buffer, which must outlive the parser. The finished graph does not need it, as
    // names and texts are copied into it.
    std::string_view _bytes;
    const Limits _limits;
    const std::size_t _budget;
    std::size_t _used = 0;
    std::size_t _pos = 0;
    // Start of the record read last. Errors that concern a whole record, such as a duplicate id or
    // an exhausted budget, are reported here.
    std::size_t _recordStart = 0;
    Graph _graph;
    // Class shapes by the id of the object that declared them, needed only while parsing; the
    // objects share ownership of their shape, so it outlives this map.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> _classes;
    // Ids that were unknown when referred to, each with the offset of its reference record. One id
    // may be listed several times.
    std::vector<std::pair<std::int32_t, std::size_t>> _references;
    // The objects still being filled, innermost last.
    std::vector<Frame> _stack;
};

}  // namespace

// Gives either a graph or an error text, never a half-filled graph, since a fault discards the
// parser with everything it had built. The budget counts estimates, so the allocator can still
// fail within it; that is caught here too and reported as an error of the stream.
ReadResult Read(std::string_view bytes, const Limits& limits) {
    try {
        Parser parser(bytes, limits);
        return {parser.Run(), {}};
    } catch (const Fault& fault) {
        return {std::nullopt, "at byte " + std::to_string(fault.offset) + ": " + fault.message};
    } catch (const std::bad_alloc&) {
        return {std::nullopt, "the stream needs more memory than there is"};
    }
}

}  // namespace engine::nrbf
