// The command line of `word-duel`, built in one place for the game and for the documents made from it
// (the man page and the shells' completions).

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "app/Commands.h"
#include "app/Installation.h"
#include "engine/core/Excerpt.h"

namespace app {

namespace {

constexpr const char* GLOBAL_GROUP = "Options of every command";

/// A seed is a decimal unsigned 64-bit number: nothing else is quietly taken for one.
std::optional<std::uint64_t> ParseSeed(const std::string& text) {
    std::uint64_t seed = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seed, 10);
    if (text.empty() || error != std::errc() || stop != end)
        return std::nullopt;
    return seed;
}

/// The options of every command, on `cli`: the root and each subcommand carry them, so that they
/// work before or after a command's name and its help lists them.
void AddGlobalOptions(CLI::App& cli, GlobalOptions& options) {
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

void AddGlobalOptionsToEveryCommand(CLI::App& cli, GlobalOptions& options) {
    for (CLI::App* command : cli.get_subcommands([](CLI::App*) { return true; })) {
        AddGlobalOptions(*command, options);
        AddGlobalOptionsToEveryCommand(*command, options);
    }
}

}  // namespace

std::string DataDirProblem(const std::string& path) {
    if (path.empty())
        return "the folder's path is empty";
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
        return "'" + engine::Excerpt(path) + "' is a file, not a folder";
    return {};
}

void BuildCommandLine(CommandLine& commandLine) {
    CLI::App& cli = commandLine.app;
    AddGlobalOptions(cli, commandLine.options);
    cli.set_version_flag("--version", "word-duel " + std::string(VERSION), "Print the version and exit");
    // Subcommands made after this accept the root's options after their own name too.
    cli.fallthrough();
    cli.require_subcommand(0, 1);
    AddGameCommand(commandLine);
    AddSaveCommands(commandLine);
    AddSimulateCommand(commandLine);
    AddStatsCommand(commandLine);
    AddGlobalOptionsToEveryCommand(cli, commandLine.options);
}

}  // namespace app
