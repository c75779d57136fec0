#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"

namespace {

void AddGlobalOptions(app::CommandLine& commandLine) {
    CLI::App& cli = commandLine.app;
    app::GlobalOptions& options = commandLine.options;
    cli.add_option("--data-dir", options.dataDir,
                   "Folder of the save file (default: the per-user data folder)");
    cli.add_option("--seed", options.seed, "Seed of the random source, for repeatable runs");
    cli.add_option("--trace", options.trace, "Write one JSON line per game happening to FILE ('-': stdout)");
    cli.add_option("--language", options.language, "Word pack of the scene: en or ru")
        ->check(CLI::IsMember({"en", "ru"}));
    cli.add_option("--pack", options.pack, "A word pack file of your own (JSON)")->check(CLI::ExistingFile);
    // Subcommands made after this accept the options above after their own name too.
    cli.fallthrough();
    cli.require_subcommand(0, 1);
}

int Usage(const app::CommandLine& commandLine, const CLI::ParseError& error) {
    std::fprintf(stderr, "word-duel: %s\n", error.what());
    std::fprintf(stderr, "%s", commandLine.app.help("", CLI::AppFormatMode::Normal).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    app::CommandLine commandLine;
    AddGlobalOptions(commandLine);
    app::AddGameCommand(commandLine);
    app::AddSaveCommands(commandLine);
    app::AddSimulateCommand(commandLine);

    try {
        commandLine.app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return commandLine.app.exit(help);
    } catch (const CLI::CallForAllHelp& help) {
        return commandLine.app.exit(help);
    } catch (const CLI::ParseError& error) {
        return Usage(commandLine, error);
    }

    const app::GlobalOptions& options = commandLine.options;
    if (options.seed)
        engine::Random::Seed(*options.seed);
    engine::DataDirectory::Configure(options.dataDir);

    std::ofstream traceFile;
    if (options.trace == "-") {
        engine::Trace::Open(std::cout);
    } else if (!options.trace.empty()) {
        traceFile.open(options.trace, std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "word-duel: cannot write the trace file %s\n", options.trace.c_str());
            return 2;
        }
        engine::Trace::Open(traceFile);
    }

    int code = commandLine.run ? commandLine.run() : 0;
    engine::Trace::Close();
    return code;
}
