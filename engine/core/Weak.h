#pragma once
/// Weak handles to scene objects and components, which is how the game asks "does it still exist".
/// Every tracked thing holds a slot of one process-wide table; a handle keeps the slot and the
/// slot's generation at the time it was made. Destroying the thing bumps the generation, so the
/// handle reads empty from then on, in constant time, and a slot used again by a new thing never
/// brings an old handle back to life.

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace engine {

/// Base of everything a `Weak` can point at.
class Tracked {
public:
    Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked();

    /// Unique for the whole process: no two tracked things, alive or gone, share an id.
    std::uint64_t Id() const { return std::uint64_t{_generation} << 32 | _slot; }
    /// True while the thing with this id has not been destroyed.
    static bool IsAlive(std::uint64_t id) {
        const auto slot = static_cast<std::uint32_t>(id);
        return slot < _slotCount && IsCurrent(slot, static_cast<std::uint32_t>(id >> 32));
    }

private:
    template <class T>
    friend class Weak;

    static bool IsCurrent(std::uint32_t slot, std::uint32_t generation) {
        return _generations[slot] == generation;
    }

    std::uint32_t _slot;
    std::uint32_t _generation;

    // The table: one generation per slot. Slot 0 is never handed out, so an empty handle
    // (slot 0, generation 0) never matches. The table lives for the whole process.
    static const std::uint32_t* _generations;
    static std::uint32_t _slotCount;
};

namespace detail {
/// Stops with a reason naming the type of the missing target.
[[noreturn]] void MissingReference(const std::type_info& type, bool everSet);
}  // namespace detail

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target)
        : _target(target), _slot(target ? target->_slot : 0), _generation(target ? target->_generation : 0) {}
    Weak(T& target) : Weak(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : Weak(other.Get()) {}

    /// The target, or nullptr once it is destroyed (or if none was set).
    T* Get() const { return Tracked::IsCurrent(_slot, _generation) ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    /// The target, which must exist: a missing required reference is a programming error, and
    /// stops the game through `engine::Fatal`.
    T& operator*() const { return *Required(); }
    T* operator->() const { return Required(); }

    bool operator==(const Weak& other) const { return Get() == other.Get(); }

private:
    T* Required() const {
        T* target = Get();
        if (!target)
            detail::MissingReference(typeid(T), _target != nullptr);
        return target;
    }

    T* _target = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _generation = 0;
};

}  // namespace engine
