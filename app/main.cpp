#include <cerrno>
#include <charconv>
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

constexpr const char* GLOBAL_GROUP = "Options of every command";
constexpr const char* SEE_HELP = "see word-duel --help";

/// A seed is a decimal unsigned 64-bit number: nothing else is quietly taken for one.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed, 10);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return seed;
}

/// Why `path` cannot be the data directory, or empty when it can (a folder, or nothing yet).
std::string DataDirProblem(const std::string& path) {
    if (path.empty())
        return "the folder's path is empty";
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "'" + engine::Excerpt(path) + "' is a file, not a folder";
    return {};
}

/// The options of every command, on `cli`: the root and each subcommand carry them, so that they
/// work before or after a command's name and its help lists them.
void AddGlobalOptions(CLI::App& cli, app::GlobalOptions& options) {
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the save file (default: WORD_DUEL_DATA_DIR, else the per-user data folder)")
        ->check(CLI::Validator(DataDirProblem, ""))
        ->type_name("DIR")
        ->group(GLOBAL_GROUP);
    cli.add_option_function<std::string>(
           "--seed", [&options](const std::string& text) { options.seed = ParseSeed(text); },
           "Seed of the random source (0 to 18446744073709551615), for repeatable runs")
        ->check(CLI::Validator(
            [](const std::string& text) {
                return ParseSeed(text) ? std::string()
                                       : "'" + engine::Excerpt(text) +
                                             "' is not a decimal number from 0 to 18446744073709551615";
            },
            ""))
        ->type_name("N")
        ->group(GLOBAL_GROUP);
    cli.add_option("--trace", options.trace, "Write one JSON line per game happening to FILE ('-': stdout)")
        ->type_name("FILE")
        ->group(GLOBAL_GROUP);
    cli.add_option("--language", options.language, "Word pack of the scene: en or ru")
        ->check(CLI::IsMember({"en", "ru"}).description(""))
        ->type_name("en|ru")
        ->group(GLOBAL_GROUP);
    cli.add_option("--pack", options.pack, "A word pack file of your own (JSON)")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE")
        ->group(GLOBAL_GROUP);
}

void AddGlobalOptionsToEveryCommand(CLI::App& cli, app::GlobalOptions& options) {
    for (CLI::App* command : cli.get_subcommands([](CLI::App*) { return true; })) {
        AddGlobalOptions(*command, options);
        AddGlobalOptionsToEveryCommand(*command, options);
    }
}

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
    CLI::App& cli = commandLine.app;
    AddGlobalOptions(cli, commandLine.options);
    cli.set_version_flag("--version", "word-duel " + std::string(app::VERSION), "Print the version and exit");
    // Subcommands made after this accept the root's options after their own name too.
    cli.fallthrough();
    cli.require_subcommand(0, 1);
    app::AddGameCommand(commandLine);
    app::AddSaveCommands(commandLine);
    app::AddSimulateCommand(commandLine);
    app::AddStatsCommand(commandLine);
    AddGlobalOptionsToEveryCommand(cli, commandLine.options);

    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help, --version
        return WithStandardOutputWritten(cli.exit(done));
    } catch (const CLI::ParseError& error) {
        return WrongArgument(error.what());
    }

    const app::GlobalOptions& options = commandLine.options;
    if (const char* env = std::getenv("WORD_DUEL_DATA_DIR"); options.dataDir.empty() && env && *env) {
        if (const std::string problem = DataDirProblem(env); !problem.empty())
            return WrongArgument("WORD_DUEL_DATA_DIR: " + problem);
    }
    if (options.seed)
        engine::Random::Seed(*options.seed);
    engine::DataDirectory::Configure(options.dataDir);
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
