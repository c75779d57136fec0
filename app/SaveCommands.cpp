#include <cstdio>
#include <functional>
#include <iostream>
#include <iterator>
#include <memory>

#include "app/Commands.h"
#include "engine/core/Log.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/PlayerSaveJson.h"
#include "game/managers/SaveManager.h"
#include "game/utils/SaveUtils.h"

namespace app {
namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::PlayerSaveJson;
using tarvel::Managers::SaveManager;
using tarvel::Utils::SaveUtils;

struct SaveOptions {
    std::string file;  // --file: another save file than the data directory's
    std::string json;  // the record to import
    int times = 1;     // --times: how often to repeat a debug operation
};

std::string SaveFile(const SaveOptions& options) {
    return options.file.empty() ? SaveManager::SavePath() : options.file;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "word-duel: %s\n", message.c_str());
    return 1;
}

/// Prints the record of the file as one line of JSON; a missing file shows a new record. Reads
/// only: an unreadable file is reported and left as it is.
int Show(const std::string& path) {
    PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(path);
    if (read.outcome == PlayerSaveFile::Outcome::Unreadable)
        return Fail(path + ": " + read.error);
    std::cout << PlayerSaveJson::ToJson(read.save).dump(-1, ' ', false,
                                                        nlohmann::json::error_handler_t::replace)
              << '\n';
    return 0;
}

int Import(const std::string& path, const std::string& argument) {
    // "-" reads the JSON from standard input: a long record does not fit one argument.
    std::string json = argument;
    if (argument == "-")
        json.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    PlayerSaveJson::Parsed parsed = PlayerSaveJson::FromJson(json);
    if (!parsed.save)
        return Fail("import: " + parsed.error);
    engine::storage::Status written = PlayerSaveFile::Write(path, *parsed.save);
    if (!written.Ok())
        return Fail("import: " + written.error);
    return 0;
}

/// Runs a debug operation on the record of the data directory, as the game would: through the save
/// manager, with its log lines on the console. Fails if the last save did.
int Debug(const std::function<void()>& operation, int times) {
    engine::Log::UseConsole();
    for (int i = 0; i < times; ++i) operation();
    return SaveManager::Instance().LastSaveError().empty() ? 0 : 1;
}

void AddFileOption(CLI::App* command, SaveOptions& options) {
    command->add_option("--file", options.file, "A save file other than the one in the data directory");
}

}  // namespace

void AddSaveCommands(CommandLine& commandLine) {
    auto options = std::make_shared<SaveOptions>();
    auto runs = [&commandLine](CLI::App* command, std::function<int()> run) {
        command->callback([&commandLine, run] { commandLine.run = run; });
    };

    CLI::App* save = commandLine.app.add_subcommand("save", "The player record and its save file");
    save->require_subcommand(1);

    runs(save->add_subcommand("path", "Print the save file's path"), [] {
        std::cout << SaveManager::SavePath() << '\n';
        return 0;
    });

    CLI::App* show = save->add_subcommand("show", "Print the record as one JSON object");
    AddFileOption(show, *options);
    runs(show, [options] { return Show(SaveFile(*options)); });

    CLI::App* exported = save->add_subcommand("export", "Print the record as JSON, in the form import takes");
    AddFileOption(exported, *options);
    runs(exported, [options] { return Show(SaveFile(*options)); });

    CLI::App* imported = save->add_subcommand("import", "Replace the record with one given as JSON");
    imported
        ->add_option(
            "JSON", options->json,
            R"(The record, e.g. {"exp":12,"name":"Ada","words":["cat"]}; - reads it from standard input)")
        ->required();
    AddFileOption(imported, *options);
    runs(imported, [options] { return Import(SaveFile(*options), options->json); });

    CLI::App* debug =
        commandLine.app.add_subcommand("debug", "Edit the record of the data directory, for testing");
    debug->require_subcommand(1);

    CLI::App* addExp = debug->add_subcommand("add-exp", "Add one experience point and save");
    addExp->add_option("--times", options->times, "Repeat, saving each time")->check(CLI::PositiveNumber);
    runs(addExp, [options] { return Debug(SaveUtils::AddExp, options->times); });
    runs(debug->add_subcommand("add-level", "Add one level (5 points) and save"),
         [] { return Debug(SaveUtils::AddLevel, 1); });
    runs(debug->add_subcommand("add-5-levels", "Add five levels (25 points) and save"),
         [] { return Debug(SaveUtils::Add5Levels, 1); });
    runs(debug->add_subcommand("clear-completed-words", "Forget the words already played and save"),
         [] { return Debug(SaveUtils::ClearCompletedWords, 1); });
    runs(debug->add_subcommand("clear-save", "Delete the save file; the next start makes a new record"),
         [] { return Debug(SaveUtils::ClearSave, 1); });
}

}  // namespace app
