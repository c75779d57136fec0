#pragma once
/// The trace: one JSON object a line for every happening worth watching (events, triggers, haptics,
/// saves, log lines), each stamped with the game time "t" in seconds, to the millisecond.
/// Tests and tools read the trace instead of peeking into objects.
///
/// A trace that cannot be written is not silently lost: its first write failure is kept, with its
/// reason, and nothing more is written to it; `Close` hands the failure back.

#include <cstdio>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

class Trace {
public:
    /// Starts writing to `out` (not owned; must outlive the trace until `Close`). Log lines go too.
    static void Open(std::ostream& out);
    /// Starts writing to the file at `path`, created or emptied, or to standard output for "-".
    /// Returns why the file could not be opened ("Permission denied"), empty when it is open. A FIFO
    /// is opened only when a process reads it already: the open never waits.
    static std::string OpenFile(const std::string& path);
    /// Flushes and closes the trace (and its file). Returns the first failure to write it since it
    /// was opened, with its reason ("No space left on device"); empty when every line was written.
    static std::string Close();
    static bool IsOpen() { return _out != nullptr || _file != nullptr; }

    /// Writes {"t":..., "kind":kind, ...fields}. Does nothing while the trace is closed.
    static void Write(std::string_view kind,
                      const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    /// {"kind":kind, "name":name}: the common shape of events and haptics.
    static void Named(std::string_view kind, std::string_view name);
    /// Closes the trace and forgets its log hook (the log's sinks are cleared by the same reset).
    static void ResetForProcess();

private:
    static void HookLog();
    /// Keeps the first failure and stops writing.
    static void Fail(std::string reason);

    static inline std::ostream* _out = nullptr;
    static inline std::FILE* _file = nullptr;
    static inline bool _ownsFile = false;  ///< `_file` was opened here (not standard output)
    static inline std::string _failure;
    static inline bool _logHooked = false;
};

}  // namespace engine
