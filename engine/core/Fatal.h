#pragma once
/// The one way to stop on a programming error (a broken invariant, never bad content or input): the
/// reason goes to the log as an error line, so the trace and the console show it, then the process
/// aborts. Bad content and bad input are reported and survived instead.

#include <string_view>

namespace engine {

/// Logs "fatal: <reason>" as an error line, flushes the trace and aborts.
[[noreturn]] void Fatal(std::string_view reason);

}  // namespace engine
