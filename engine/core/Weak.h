#pragma once
/// Weak handles to scene objects and components. Every tracked thing gets an id that is never
/// reused; a handle holds the id and reads empty once the thing is destroyed, which is how the game
/// asks "does it still exist".

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

namespace engine {

/// Base of everything a `Weak` can point at.
class Tracked {
public:
    Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    virtual ~Tracked();

    std::uint64_t Id() const { return _id; }
    /// True while the thing with this id has not been destroyed.
    static bool IsAlive(std::uint64_t id);

private:
    std::uint64_t _id;
};

template <class T>
class Weak {
public:
    Weak() = default;
    Weak(std::nullptr_t) {}
    Weak(T* target) : _target(target), _id(target ? target->Id() : 0) {}
    Weak(T& target) : Weak(&target) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Weak(const Weak<U>& other) : Weak(other.Get()) {}

    /// The target, or nullptr once it is destroyed (or if none was set).
    T* Get() const { return _id != 0 && Tracked::IsAlive(_id) ? _target : nullptr; }
    explicit operator bool() const { return Get() != nullptr; }

    /// The target, which must exist: a missing required reference is a programming error.
    T& operator*() const { return *Required(); }
    T* operator->() const { return Required(); }

    bool operator==(const Weak& other) const { return Get() == other.Get(); }

private:
    T* Required() const {
        T* target = Get();
        if (!target) {
            std::fprintf(stderr, "engine: a required reference is missing or destroyed\n");
            std::abort();
        }
        return target;
    }

    T* _target = nullptr;
    std::uint64_t _id = 0;
};

}  // namespace engine
