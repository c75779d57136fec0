#pragma once
/// The game's log: plain information and error lines, handed to every attached sink in order.
/// Single-threaded, like the rest of the frame loop.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

/// Text name of a level as the trace writes it: "info" or "error".
std::string_view LogLevelName(LogLevel level);

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes one line to every sink. Lines are UTF-8.
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    /// Attaches a sink for the rest of the process (or until the next process reset).
    static void AddSink(Sink sink);
    /// Removes every sink; the console sink comes back with `UseConsole`.
    static void ClearSinks();
    /// Writes info lines to stdout and error lines to stderr.
    static void UseConsole();
    /// Writes error lines to stderr; information lines go only to the other sinks (the trace).
    static void UseErrorConsole();
    /// Whether some sink writes error lines to stderr.
    static bool WritesErrorsToConsole();
};

/// A sink that keeps every line, for tests and tools that read what the game logged.
class RecordingLog {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };

    /// Attaches itself to the log; the recorder must outlive the attachment (detach with ClearSinks).
    void Attach();
    const std::vector<Line>& Lines() const { return _lines; }
    /// True if some line of that level has exactly this text.
    bool Has(LogLevel level, std::string_view text) const;
    /// True if some line of that level contains the fragment.
    bool HasFragment(LogLevel level, std::string_view fragment) const;
    void Clear() { _lines.clear(); }

private:
    std::vector<Line> _lines;
};

}  // namespace engine
