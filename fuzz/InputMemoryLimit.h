#pragma once
/// A memory limit for each fuzz input: the heap that one input makes the code under test hold at
/// once may not pass MAX_INPUT_HEAP_BYTES, whatever the bytes say about sizes. A breach aborts,
/// which the fuzzer reports as a finding and keeps the input of. (libFuzzer's -rss_limit_mb
/// counts the whole process, the sanitizer's quarantine and the corpus included, so it cannot
/// tell one input's memory apart.)

#include <sanitizer/allocator_interface.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace fuzz {

inline constexpr std::int64_t MAX_INPUT_HEAP_BYTES = std::int64_t{64} << 20;

/// Watches the heap while it lives: one per input, around the call under test.
class InputMemoryLimit {
public:
    InputMemoryLimit() {
        static const bool installed = (__sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree), true);
        (void)installed;
        Held() = 0;
        Watching() = true;
    }
    ~InputMemoryLimit() { Watching() = false; }
    InputMemoryLimit(const InputMemoryLimit&) = delete;
    InputMemoryLimit& operator=(const InputMemoryLimit&) = delete;

private:
    // The hooks run inside malloc and free: they must not allocate.
    static void OnMalloc(const volatile void* /*pointer*/, std::size_t size) {
        if (!Watching())
            return;
        Held() += static_cast<std::int64_t>(size);
        if (Held() > MAX_INPUT_HEAP_BYTES) {
            Watching() = false;
            static const char message[] = "one input made the code hold more than 64 MB of heap\n";
            (void)::write(2, message, sizeof message - 1);
            std::abort();
        }
    }
    static void OnFree(const volatile void* pointer) {
        if (Watching() && pointer)
            Held() -= static_cast<std::int64_t>(__sanitizer_get_allocated_size(pointer));
    }
    static std::int64_t& Held() {
        static std::int64_t held = 0;
        return held;
    }
    static bool& Watching() {
        static bool watching = false;
        return watching;
    }
};

}  // namespace fuzz
