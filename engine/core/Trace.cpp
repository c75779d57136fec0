#include "engine/core/Trace.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Time.h"

namespace engine {

void Trace::HookLog() {
    _failure.clear();
    if (_logHooked)
        return;
    _logHooked = true;
    Log::AddSink([](LogLevel level, std::string_view text) {
        Write("log", {{"level", LogLevelName(level)}, {"text", text}});
    });
}

void Trace::Open(std::ostream& out) {
    Close();
    _out = &out;
    HookLog();
}

std::string Trace::OpenFile(const std::string& path) {
    Close();
    if (path == "-") {
        // The same stdio stream as std::cout, so that the trace and other output keep their order.
        _file = stdout;
        _ownsFile = false;
    } else {
        // Without waiting: a FIFO that no process reads would hold the start forever.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
        if (fd < 0)
            return errno == ENXIO ? "it is a FIFO that no process reads" : std::strerror(errno);
        // Lines wait for a slow reader, as they would with a plain open.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        _file = ::fdopen(fd, "w");
        if (!_file) {
            const int error = errno;
            ::close(fd);
            return std::strerror(error);
        }
        _ownsFile = true;
    }
    HookLog();
    return {};
}

std::string Trace::Close() {
    if (_out) {
        _out->flush();
        if (!*_out)
            Fail("the stream refused the write");
    }
    if (_file) {
        errno = 0;
        // Buffered lines reach the file only now: a full disk shows here.
        if (std::fflush(_file) != 0 || std::ferror(_file))
            Fail(errno ? std::strerror(errno) : "write error");
        if (_ownsFile && std::fclose(_file) != 0)
            Fail(std::strerror(errno));
    }
    _out = nullptr;
    _file = nullptr;
    _ownsFile = false;
    return std::exchange(_failure, {});
}

void Trace::Fail(std::string reason) {
    if (_failure.empty())
        _failure = std::move(reason);
    // Nothing more is written: the lines after a lost one would mislead.
    if (_file && _ownsFile)
        std::fclose(_file);
    _out = nullptr;
    _file = nullptr;
    _ownsFile = false;
}

void Trace::Write(std::string_view kind, const nlohmann::ordered_json& fields) {
    if (!IsOpen())
        return;
    nlohmann::ordered_json line;
    line["t"] = std::round(Time::Now() * 1000.0) / 1000.0;
    line["kind"] = kind;
    for (const auto& [key, value] : fields.items()) line[key] = value;
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    text += '\n';
    if (_out) {
        if (!_out->write(text.data(), static_cast<std::streamsize>(text.size())))
            Fail("the stream refused the write");
        return;
    }
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), _file) != text.size())
        Fail(errno ? std::strerror(errno) : "write error");
}

void Trace::Named(std::string_view kind, std::string_view name) {
    if (IsOpen())  // the fields cost allocations; make them only for an open trace
        Write(kind, {{"name", name}});
}

void Trace::ResetForProcess() {
    Close();
    _logHooked = false;
}

static const bool kTraceReset = (OnProcessReset([] { Trace::ResetForProcess(); }), true);

}  // namespace engine
