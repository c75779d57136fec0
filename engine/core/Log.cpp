/*
 * Passes each line to the attached sinks in the order they were added. The sink list and the flag
 * for errors reaching stderr change together: adding a console sink sets the flag, and clearing
 * the sinks resets it. A process reset clears both, so sinks must be attached again after it.
 */
#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/ProcessState.h"

namespace engine {
namespace {

// Built on first use, so that other static initialisers can add sinks or log in whatever order
// they run.
std::vector<Log::Sink>& Sinks() {
    static std::vector<Log::Sink> sinks;
    return sinks;
}

bool& ErrorsToConsole() {
    static bool toConsole = false;
    return toConsole;
}

void AddConsoleSink(bool withInfo) {
    ErrorsToConsole() = true;
    Log::AddSink([withInfo](LogLevel level, std::string_view text) {
        if (level != LogLevel::Error && !withInfo)
            return;
        std::FILE* out = level == LogLevel::Error ? stderr : stdout;
        // A string_view need not end in a zero, so its length is passed as the precision.
        std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
    });
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
    return level == LogLevel::Error ? "error" : "info";
}

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text) {
    for (const Sink& sink : Sinks()) sink(level, text);
}

void Log::AddSink(Sink sink) {
    Sinks().push_back(std::move(sink));
}
void Log::ClearSinks() {
    Sinks().clear();
    ErrorsToConsole() = false;
}

void Log::UseConsole() {
    AddConsoleSink(true);
}
void Log::UseErrorConsole() {
    AddConsoleSink(false);
}
bool Log::WritesErrorsToConsole() {
    return ErrorsToConsole();
}

void RecordingLog::Attach() {
    Log::AddSink([this](LogLevel level, std::string_view text) {
        // Copies the text, as the view is only good for the duration of the call.
        _lines.push_back({level, std::string(text)});
    });
}

bool RecordingLog::Has(LogLevel level, std::string_view text) const {
    for (const Line& line : _lines)
        if (line.level == level && line.text == text)
            return true;
    return false;
}

bool RecordingLog::HasFragment(LogLevel level, std::string_view fragment) const {
    for (const Line& line : _lines)
        if (line.level == level && line.text.find(fragment) != std::string::npos)
            return true;
    return false;
}

// The comma expression gives the constant a value, so that its initialisation registers the reset
// handler.
static const bool kLogReset = (OnProcessReset([] { Log::ClearSinks(); }), true);

}  // namespace engine
