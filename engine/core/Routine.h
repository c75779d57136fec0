#pragma once
/// Routines that run across frames, written as C++ coroutines:
///   engine::Routine Fill(...) { while (...) { ...; co_await engine::NextFrame{}; } }
/// `co_await WaitForSeconds{s}` waits scaled game time. Start one with `Component::StartRoutine`.

#include <exception>
#include <utility>

#include "engine/core/Coroutine.h"

namespace engine {

struct NextFrame {};
struct WaitForSeconds {
    float seconds;
};

class Routine {
public:
    struct promise_type {
        float waitSeconds = 0;

        Routine get_return_object() {
            return Routine(coroutine::coroutine_handle<promise_type>::from_promise(*this));
        }
        coroutine::suspend_always initial_suspend() noexcept { return {}; }
        coroutine::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        coroutine::suspend_always await_transform(NextFrame) {
            waitSeconds = 0;
            return {};
        }
        coroutine::suspend_always await_transform(WaitForSeconds wait) {
            waitSeconds = wait.seconds;
            return {};
        }
    };
    using Handle = coroutine::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    /// Takes the coroutine out of this wrapper; the caller destroys it.
    Handle Release() { return std::exchange(_handle, {}); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle)
            _handle.destroy();
        _handle = {};
    }
    Handle _handle;
};

}  // namespace engine
