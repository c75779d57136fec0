/*
 * Looks things up in a parsed graph without changing it. An absent member, id or library comes
 * back as null or empty rather than as an error, and the pointers and views returned refer into
 * the graph's own data.
 */
#include "engine/platform/nrbf/Graph.h"

#include <algorithm>

namespace engine::nrbf {

std::optional<std::int32_t> Value::AsInt32() const {
    if (kind != ValueKind::Primitive || primitive != PrimitiveType::Int32)
        return std::nullopt;
    // The stored bits are sign-extended, so the low 32 hold the whole value: -1 is kept as 64 set
    // bits.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bits));
}

std::optional<bool> Value::AsBoolean() const {
    if (kind != ValueKind::Primitive || primitive != PrimitiveType::Boolean)
        return std::nullopt;
    return bits != 0;
}

const Value* ClassObject::Member(std::string_view name) const {
    for (std::size_t i = 0; i < info->memberNames.size() && i < values.size(); ++i)
        if (info->memberNames[i] == name)
            return &values[i];
    return nullptr;
}

Value ArrayObject::At(std::int32_t index) const {
    auto found =
        std::lower_bound(entries.begin(), entries.end(), index,
                         [](const auto& entry, std::int32_t wanted) { return entry.first < wanted; });
    // The search gives the first entry at or after `index`, which needs the entries sorted; a
    // different index there means the slot is null.
    if (found != entries.end() && found->first == index)
        return found->second;
    return Value::Null();
}

const Object* Graph::Find(std::int32_t id) const {
    auto found = objects.find(id);
    return found == objects.end() ? nullptr : &found->second;
}

std::string_view Graph::LibraryName(const ClassObject& object) const {
    if (!object.info->libraryId)
        return {};
    auto found = libraries.find(*object.info->libraryId);
    return found == libraries.end() ? std::string_view{} : std::string_view(found->second);
}

}  // namespace engine::nrbf
