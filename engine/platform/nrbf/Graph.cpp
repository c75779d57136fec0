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

Object* ObjectTable::Add(std::int32_t id, Object object) {
    // Writers give ids as they refer to objects, so they come a little out of order. The index
    // takes ids up to twice the objects so far: a stream cannot make it large with few objects.
    const auto index = static_cast<std::size_t>(id);
    const bool near = id >= 0 && index < 2 * _entries.size() + 64;
    if (Find(id))  // also an id first met far, that is near by now
        return nullptr;
    Object* added = &_entries.emplace_back(id, std::move(object)).second;
    if (near) {
        if (index >= _byId.size())
            _byId.resize(std::max(index + 1, 2 * _byId.size()), nullptr);
        _byId[index] = added;
    } else {
        _others.emplace(id, added);
    }
    return added;
}

const Object* ObjectTable::Find(std::int32_t id) const {
    const auto index = static_cast<std::size_t>(id);
    if (id >= 0 && index < _byId.size() && _byId[index])
        return _byId[index];
    if (_others.empty())
        return nullptr;
    auto found = _others.find(id);
    return found == _others.end() ? nullptr : found->second;
}

const Object* Graph::Find(std::int32_t id) const {
    return objects.Find(id);
}

std::string_view Graph::LibraryName(const ClassObject& object) const {
    if (!object.info->libraryId)
        return {};
    auto found = libraries.find(*object.info->libraryId);
    return found == libraries.end() ? std::string_view{} : std::string_view(found->second);
}

}  // namespace engine::nrbf
