#include <cstdio>
#include <fstream>

#include "app/Commands.h"
#include "app/Headless.h"
#include "app/SceneLoading.h"
#include "app/WindowFrontEnd.h"
#include "engine/core/Log.h"

namespace app {
namespace {

struct GameOptions {
    bool headless = false;
    std::string script;
};

int RunHeadless(const CommandLine& commandLine, const GameOptions& game) {
    std::ifstream file(game.script);
    if (!file) {
        std::fprintf(stderr, "word-duel: cannot read the script %s\n", game.script.c_str());
        return 1;
    }
    try {
        const auto script = ParseScript(file, game.script);
        const auto content = LoadContentOrExplain(commandLine.options);
        if (!content)
            return 1;
        engine::Log::UseErrorConsole();
        HeadlessGame headless(*content);
        headless.Run(script, game.script);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    }
    return 0;
}

}  // namespace

void AddGameCommand(CommandLine& commandLine) {
    auto game = std::make_shared<GameOptions>();
    CLI::App& cli = commandLine.app;
    cli.add_flag("--headless", game->headless, "Run without a window (needs --script)");
    cli.add_option("--script", game->script, "Actions for the headless game, one a line")
        ->check(CLI::ExistingFile);
    commandLine.run = [&commandLine, game] {
        if (game->headless != !game->script.empty()) {
            std::fprintf(stderr, "word-duel: --headless and --script go together\n%s",
                         commandLine.app.help().c_str());
            return 2;
        }
        if (game->headless)
            return RunHeadless(commandLine, *game);
        return RunWindowGame(commandLine.options);
    };
}

}  // namespace app
