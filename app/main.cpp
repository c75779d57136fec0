#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <system_error>

#include "app/Commands.h"
#include "app/Installation.h"
#include "app/OutputGuard.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"

namespace {

constexpr const char* SEE_HELP = "see word-duel --help";

/// One line for the person at the terminal, with the way to the usage; status 2.
int WrongArgument(const std::string& message) {
    // CLI11's messages echo the arguments: keep them to one printable line.
    std::fprintf(stderr, "word-duel: %s; %s\n", engine::Excerpt(message, 200).c_str(), SEE_HELP);
    return 2;
}

/// `code`, or 1 with a line that says why when standard output did not take all that was written
/// to it (a full disk): an export that looks done but holds nothing would be lost data.
int WithStandardOutputWritten(int code) {
    errno = 0;
    std::cout.flush();
    const bool flushed = std::fflush(stdout) == 0;
    if (flushed && std::cout && !std::ferror(stdout))
        return code;
    int error = errno;
    if (error == 0) {
        // An earlier write failed, and nothing holds its errno any more: one more byte asks why.
        std::clearerr(stdout);
        if (std::fputc('\n', stdout) == EOF || std::fflush(stdout) != 0)
            error = errno;
    }
    std::fprintf(stderr, "word-duel: cannot write to standard output: %s\n",
                 error ? std::strerror(error) : "write error");
    return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine commandLine;
    app::BuildCommandLine(commandLine);
    CLI::App& cli = commandLine.app;

    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
        return WithStandardOutputWritten(cli.exit(done));
    } catch (const CLI::ParseError& error) {
        return WrongArgument(error.what());
    }

    const app::GlobalOptions& options = commandLine.options;
    if (const char* env = std::getenv("WORD_DUEL_DATA_DIR"); options.dataDir.empty() && env && *env) {
        if (const std::string problem = app::DataDirProblem(env); !problem.empty())
            return WrongArgument("WORD_DUEL_DATA_DIR: " + problem);
    }
    if (options.seed)
        engine::Random::Seed(*options.seed);
    engine::DataDirectory::Configure(options.dataDir);
    if (engine::DataDirectory::Path().empty()) {
        // Never a path from the root: a record under / would be no one's.
        std::fputs(
            "word-duel: no folder for the save file: HOME is not a folder and the password database "
            "gives no home for this user; name one with --data-dir DIR or WORD_DUEL_DATA_DIR\n",
            stderr);
        return 1;
    }
    app::FindInstalledContent(argv[0]);

    if (!options.trace.empty()) {
        std::string why = app::RecordFileRefusal(options.trace);
        if (why.empty())
            why = engine::Trace::OpenFile(options.trace);
        if (!why.empty()) {
            std::fprintf(stderr, "word-duel: cannot write the trace file %s: %s\n",
                         engine::Excerpt(options.trace).c_str(), why.c_str());
            return 2;
        }
    }

    int code = 0;
    try {
        code = commandLine.run ? commandLine.run() : 0;
    } catch (const std::bad_alloc&) {
        // Inputs are bounded; this is a machine or a memory limit too small for the game itself.
        std::fputs("word-duel: out of memory\n", stderr);
        code = 1;
    }
    // A trace on standard output flushes it here, and tells of its failure itself.
    const std::string traceFailure = engine::Trace::Close();
    if (!traceFailure.empty()) {
        std::fprintf(stderr, "word-duel: the trace %s was cut short: %s\n",
                     engine::Excerpt(options.trace == "-" ? "(standard output)" : options.trace).c_str(),
                     traceFailure.c_str());
        if (code == 0)
            code = 1;
    }
    if (!traceFailure.empty() && options.trace == "-")
        return code;
    return WithStandardOutputWritten(code);
}
