#pragma once
/// The trace: one JSON object a line for every happening worth watching (events, triggers, haptics,
/// saves, log lines), each stamped with the game time "t" in seconds, to the millisecond.
/// Tests and tools read the trace instead of peeking into objects.

#include <nlohmann/json.hpp>
#include <ostream>
#include <string_view>

namespace engine {

class Trace {
public:
    /// Starts writing to `out` (not owned; must outlive the trace until `Close`). Log lines go too.
    static void Open(std::ostream& out);
    static void Close();
    static bool IsOpen() { return _out != nullptr; }

    /// Writes {"t":..., "kind":kind, ...fields}. Does nothing while the trace is closed.
    static void Write(std::string_view kind,
                      const nlohmann::ordered_json& fields = nlohmann::ordered_json::object());
    /// {"kind":kind, "name":name}: the common shape of events and haptics.
    static void Named(std::string_view kind, std::string_view name);
    /// Closes the trace and forgets its log hook (the log's sinks are cleared by the same reset).
    static void ResetForProcess();

private:
    static inline std::ostream* _out = nullptr;
    static inline bool _logHooked = false;
};

}  // namespace engine
