#include "engine/core/Fatal.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Trace.h"

namespace engine {

void Fatal(std::string_view reason) {
    const std::string line = "fatal: " + std::string(reason);
    Log::Error(line);
    Trace::Close();  // flushes what the trace holds, this line included
    // Nobody may be listening to the log (a tool, a test); the reason must still be seen.
    if (!Log::WritesErrorsToConsole())
        std::fprintf(stderr, "%s\n", line.c_str());
    std::abort();
}

}  // namespace engine
