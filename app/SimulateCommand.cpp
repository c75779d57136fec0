#include <cstdio>
#include <iostream>

#include "app/Commands.h"
#include "app/SceneLoading.h"
#include "app/Simulation.h"
#include "engine/core/Log.h"

namespace app {
namespace {

int Simulate(const CommandLine& commandLine, int battles) {
    const auto content = LoadContentOrExplain(commandLine.options);
    if (!content)
        return content.ExitStatus();
    engine::Log::UseErrorConsole();
    Simulation simulation(*content);
    for (int battle = 1; battle <= battles; ++battle) {
        if (!simulation.PlayBattle()) {
            std::fprintf(stderr, "word-duel: battle %d did not end within an hour of game time\n", battle);
            return 1;
        }
    }
    std::cout << simulation.Report().dump() << '\n';
    return 0;
}

}  // namespace

void AddSimulateCommand(CommandLine& commandLine) {
    auto battles = std::make_shared<int>(1);
    CLI::App* simulate = commandLine.app.add_subcommand(
        "simulate", "Play whole battles headless: the opponent against an automatic player");
    simulate->add_option("--battles", *battles, "How many battles")->check(CLI::PositiveNumber)->required();
    simulate->callback([&commandLine, battles] {
        commandLine.run = [&commandLine, battles] { return Simulate(commandLine, *battles); };
    });
}

}  // namespace app
