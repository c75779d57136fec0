#pragma once
/// An [MS-NRBF] stream as a graph: every object record of the stream by its object id, with the
/// values of its members or elements. References are kept as ids; the reader guarantees that every
/// id a value refers to names an object of the graph. The graph only describes the stream: it never
/// makes the types the stream names.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/nrbf/Format.h"

namespace engine::nrbf {

enum class ValueKind : std::uint8_t { Null, Primitive, Reference };

/// One member or element value: null, a primitive, or a reference to an object of the graph
/// (strings, class instances and arrays are all objects, also when the stream writes them inline).
struct Value {
    ValueKind kind = ValueKind::Null;
    PrimitiveType primitive = PrimitiveType::None;
    std::int32_t objectId = 0;
    /// The primitive's bits: integers extended to 64 bits (signed ones by sign), Boolean 0 or 1,
    /// Char its code point, Single and Double their IEEE bits, TimeSpan and DateTime their raw
    /// 64 bits, Decimal an index into `Graph::decimals`.
    std::uint64_t bits = 0;

    static Value Null() { return {}; }
    static Value Reference(std::int32_t id) { return {ValueKind::Reference, PrimitiveType::None, id, 0}; }
    static Value Primitive(PrimitiveType type, std::uint64_t raw) {
        return {ValueKind::Primitive, type, 0, raw};
    }

    bool IsNull() const { return kind == ValueKind::Null; }
    /// The value if it is a primitive of exactly that type.
    std::optional<std::int32_t> AsInt32() const;
    std::optional<bool> AsBoolean() const;
};

/// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::None;  ///< for Primitive and PrimitiveArray
    std::string className;                          ///< for SystemClass and Class
    std::int32_t libraryId = 0;                     ///< for Class
};

/// The shape of a class as its first record gives it; later instances share it (ClassWithId).
struct ClassInfo {
    RecordType record = RecordType::ClassWithMembersAndTypes;  ///< the record that declared it
    std::string name;
    std::optional<std::int32_t> libraryId;  ///< empty for system classes (the core library)
    std::vector<std::string> memberNames;
    /// One per member when the record carried member types; empty otherwise.
    std::vector<MemberType> memberTypes;
};

struct ClassObject {
    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> values;  ///< parallel to `info->memberNames`

    /// The value of the member with that name, or null if the class has no such member.
    const Value* Member(std::string_view name) const;
};

/// An array's shape and element type, apart from its length. One-dimensional arrays from index 0,
/// the common kind, share one layout per element type, so that many small arrays stay small.
struct ArrayLayout {
    BinaryArrayType shape = BinaryArrayType::Single;
    /// One per dimension for an array of two or more; empty for one dimension (see `length`).
    std::vector<std::int32_t> lengths;
    /// One per dimension for the offset shapes; empty for the others, whose bounds are all zero.
    std::vector<std::int32_t> lowerBounds;
    MemberType element;
};

struct ArrayObject {
    RecordType record = RecordType::ArraySingleObject;
    std::int32_t length = 0;                    ///< number of elements, all dimensions together
    std::shared_ptr<const ArrayLayout> layout;  ///< never null in a graph the reader made
    /// The elements that are not null, by increasing index (row-major). Nulls are left out, so an
    /// array of a million null slots costs nothing.
    std::vector<std::pair<std::int32_t, Value>> entries;

    /// The element at a flat index in [0, length): null where no entry is stored.
    Value At(std::int32_t index) const;
    /// The number of dimensions.
    std::size_t Rank() const { return layout->lengths.empty() ? 1 : layout->lengths.size(); }
    const MemberType& Element() const { return layout->element; }
};

struct StringObject {
    std::u16string text;
};

using Object = std::variant<ClassObject, ArrayObject, StringObject>;

/// The objects of a graph by id, in the order the stream gave them. An object stays where it is
/// once added (the reader fills it while later ones come). Ids as writers give them, counting up
/// from 1 with small leaps, are found by a plain index; far ones through a hash.
class ObjectTable {
public:
    using Entry = std::pair<std::int32_t, Object>;

    /// Adds the object under a new id; null when the id is taken (nothing is added then).
    Object* Add(std::int32_t id, Object object);
    /// The object with that id, or null.
    const Object* Find(std::int32_t id) const;
    Object* Find(std::int32_t id) { return const_cast<Object*>(std::as_const(*this).Find(id)); }

    std::size_t size() const { return _entries.size(); }
    std::deque<Entry>::const_iterator begin() const { return _entries.begin(); }
    std::deque<Entry>::const_iterator end() const { return _entries.end(); }

    /// The table's own memory for one object, beside the object: its place in the index.
    static constexpr std::size_t INDEX_BYTES = 2 * sizeof(Object*);

private:
    std::deque<Entry> _entries;
    std::vector<Object*> _byId;  ///< ids in [0, size), null where unused
    std::unordered_map<std::int32_t, Object*> _others;
};

struct Graph {
    std::int32_t rootId = 0;
    std::int32_t headerId = 0;
    ObjectTable objects;
    std::unordered_map<std::int32_t, std::string> libraries;  ///< library id to its name
    std::vector<std::string> decimals;                        ///< texts of Decimal primitives

    /// The object with that id, or null.
    const Object* Find(std::int32_t id) const;
    Object* Find(std::int32_t id) { return objects.Find(id); }

    /// The object with that id if it is a T, else null.
    template <class T>
    const T* Get(std::int32_t id) const {
        const Object* object = Find(id);
        return object ? std::get_if<T>(object) : nullptr;
    }
    /// The same, for a reader that takes the object's parts (a text moved out, say).
    template <class T>
    T* GetToTake(const Value& value) {
        Object* object = value.kind == ValueKind::Reference ? Find(value.objectId) : nullptr;
        return object ? std::get_if<T>(object) : nullptr;
    }

    /// The object a value refers to if it is a T; null for null values, primitives and other kinds.
    template <class T>
    const T* Get(const Value& value) const {
        return value.kind == ValueKind::Reference ? Get<T>(value.objectId) : nullptr;
    }

    /// The name of the library a class belongs to; empty for system classes.
    std::string_view LibraryName(const ClassObject& object) const;
};

}  // namespace engine::nrbf
