#pragma once
/// The coroutine library under one name: standard libraries that still ship it as an experimental
/// extension (the browser build's) keep it in std::experimental.

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coroutine {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::coroutine
#else
#include <experimental/coroutine>
namespace engine::coroutine {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::coroutine
#endif
