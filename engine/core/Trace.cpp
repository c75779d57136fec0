#include "engine/core/Trace.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace engine {

void Trace::Open(std::ostream& out) {
    _out = &out;
    if (_logHooked)
        return;
    _logHooked = true;
    Log::AddSink([](LogLevel level, std::string_view text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
}

void Trace::Close() {
    if (_out)
        _out->flush();
    _out = nullptr;
}

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
    if (!_out)
        return;
    nlohmann::ordered_json line;
    line["t"] = std::round(Time::Now() * 1000.0) / 1000.0;
    line["kind"] = kind;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    *_out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
}

void Trace::Named(std::string_view kind, std::string_view name) {
    if (_out)  // the fields cost allocations; make them only for an open trace
        Write(kind, {{"name", name}});
}

void Trace::ResetForProcess() {
    Close();
    _logHooked = false;
}

static const bool kTraceReset = (OnProcessReset([] { Trace::ResetForProcess(); }), true);

}  // namespace engine
