/*
 * Registers the options of the plain game and the default action, which picks a window run, a
 * scripted window run or a headless run once parsing is done. Unusable arguments or scripts end
 * with 2 before any game starts. A headless run then takes the data folder, loads the content and
 * plays the script, and its exit code finally depends on whether the last save reached the disk.
 */
#include <cstdio>
#include <optional>
#include <vector>

#include "app/Commands.h"
#include "app/OutputGuard.h"
#include "app/RunSound.h"
#include "app/SceneLoading.h"
#include "app/Script.h"
#include "app/WindowFrontEnd.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "game/managers/GameSettings.h"
#include "game/managers/SaveManager.h"

namespace app {
namespace {

struct GameOptions {
    bool headless = false;
    std::string script;
};

/// Reads the script, whose screenshots may not land on the player's record; on failure says why
/// and returns nothing.
std::optional<std::vector<ScriptAction>> ReadScript(const std::string& path) {
    try {
        std::vector<ScriptAction> script = ReadScriptFile(path);
        // All screenshot targets are checked before the first action runs, so a refused one on the
        // last line stops the whole script. The throw lands in the catch below, which reports it
        // just like an error from reading the script.
        for (const ScriptAction& action : script)
            if (action.kind == ScriptAction::Kind::Shot)
                if (const std::string why = RecordFileRefusal(action.argument); !why.empty())
                    throw ScriptError(path + ":" + std::to_string(action.line) + ": shot " +
                                      engine::Excerpt(action.argument) + ": " + why);
        return script;
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return std::nullopt;
    }
}

int RunHeadless(const CommandLine& commandLine, const std::vector<ScriptAction>& script,
                const std::string& scriptName) {
    // HoldDataFolder has already printed who keeps the folder, so only the exit code is left to
    // give.
    if (!HoldDataFolder(WRITER_WAIT).empty())
        return 1;
    const auto content = LoadContentOrExplain(commandLine.options);
    if (!content)
        return content.ExitStatus();
    engine::Log::UseErrorConsole();
    // The sound and the game live only inside this block: the game is destroyed first, then the
    // sound it was set up from, and both are gone before LastSaveOutcome looks at the save.
    try {
        // Headless, nothing is heard; the cues are traced, muted as the settings say.
        const RunSound sound(commandLine.options);
        HeadlessGame headless(*content);
        headless.Session().SetDebugTools(commandLine.options.debug);
        // The flag can only turn the category on; without it the setting decides.
        headless.Session().SetCategoryShown(commandLine.options.showCategory ||
                                            tarvel::Managers::GameSettings::CategoryShown(sound.Settings()));
        headless.Session().SetResultExtras(
            tarvel::Managers::GameSettings::ResultExtrasShown(sound.Settings()));
        headless.Run(script, scriptName);
    } catch (const ScriptError& error) {
        // An error while the script plays gives 1 and skips the save check, unlike a script
        // refused beforehand, which gives 2.
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    }
    return LastSaveOutcome();
}

}  // namespace

int LastSaveOutcome() {
    const tarvel::Managers::SaveManager* saves = tarvel::Managers::SaveManager::Existing();
    // A run that made no save manager counts as a success.
    if (!saves || saves->LastSaveError().empty())
        return 0;
    std::fprintf(stderr,
                 "word-duel: the last save failed, so the record on disk misses the latest progress: %s\n",
                 saves->LastSaveError().c_str());
    return 1;
}

void AddGameCommand(CommandLine& commandLine) {
    // The parser writes into these fields after this function has returned, so they are on the
    // heap, and the copy of the pointer in `run` keeps them alive.
    auto game = std::make_shared<GameOptions>();
    CLI::App& cli = commandLine.app;
    cli.add_flag("--headless", game->headless, "Run without a window (needs --script)");
    cli.add_flag("--debug", commandLine.options.debug,
                 "Show the debug tools (save reset, time scale) from the start; F12 toggles them");
    cli.add_flag("--mute", commandLine.options.mute,
                 "Play this run without sound (as WORD_DUEL_MUTE=1 does); the settings stay as they are");
    cli.add_flag("--show-category", commandLine.options.showCategory,
                 "Show the category of the battle's word in a chip above the hint");
    cli.add_option("--script", game->script,
                   "Actions to play, one a line: headless, or in the window in fixed frames")
        ->check(CLI::Validator(CLI::ExistingFile).description(""))
        ->type_name("FILE");
    // Holds `commandLine` by reference, so it must stay where it is until `run` has been called;
    // the options are read then, not now.
    commandLine.run = [&commandLine, game] {
        if (game->headless && game->script.empty()) {
            std::fprintf(stderr, "word-duel: --headless needs --script FILE; see word-duel --help\n");
            return 2;
        }
        if (game->script.empty())
            return RunWindowGame(commandLine.options);
        const auto script = ReadScript(game->script);
        if (!script)
            return 2;  // an unusable input file
        if (game->headless)
            return RunHeadless(commandLine, *script, game->script);
        // The script is passed by pointer and lives in this lambda, so it is valid only until
        // RunWindowGame returns.
        return RunWindowGame(commandLine.options, &*script, game->script);
    };
}

}  // namespace app
