#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <system_error>
#include <unordered_set>

#include "app/Commands.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Storage.h"
#include "engine/platform/Text.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/PlayerSaveJson.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/SaveManager.h"
#include "game/managers/SaveUtils.h"

namespace app {
namespace {

using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::PlayerSaveJson;
using tarvel::Managers::PlayerStats;
using tarvel::Managers::SaveManager;
using tarvel::Utils::SaveUtils;

/// The largest record `save import` reads: ten times a record of 100,000 words as JSON.
constexpr std::size_t MAX_IMPORT_BYTES = 32 * 1024 * 1024;

struct SaveOptions {
    std::string file;    // --file: another save file than the data directory's
    std::string record;  // what to import: JSON text, a file, or - for standard input
    int times = 1;       // --times: how often to repeat a debug operation
};

std::string SaveFile(const SaveOptions& options) {
    return options.file.empty() ? SaveManager::SavePath() : options.file;
}

/// A runtime failure: one line, status 1.
int Fail(const std::string& message) {
    std::fprintf(stderr, "word-duel: %s\n", message.c_str());
    return 1;
}

/// Input that cannot be used: one line, status 2.
int Refuse(const std::string& message) {
    std::fprintf(stderr, "word-duel: %s\n", message.c_str());
    return 2;
}

/// Reads the record of the file; a missing file gives a new record. Reads only: an unreadable file
/// is reported (status 1) and left as it is.
int WithRecord(const std::string& path, const std::function<void(const PlayerSave&)>& use) {
    PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(path);
    if (read.outcome == PlayerSaveFile::Outcome::Unreadable)
        return Fail(SaveFileProblem(path, read.error));
    use(read.save);
    return 0;
}

/// A stored text for a person to read: one short printable line.
std::string Shown(const std::optional<std::u16string>& text, const char* none) {
    return text && !text->empty() ? engine::Excerpt(*text) : none;
}

/// A few lines for a person: who, how far, what was played.
std::string Summary(const PlayerSave& save) {
    const int exp = save.GetPlayerExp();
    const int level = save.PlayerLevel();
    std::ostringstream out;
    out << "Name:         " << Shown(save.StoredPlayerName(), "(none chosen yet)") << '\n'
        << "Level:        " << level << '\n'
        << "Experience:   " << exp << " points, ";
    if (exp == std::numeric_limits<int>::max())
        out << "the most a record holds\n";  // experience stops growing here
    else
        out << exp % PlayerSave::EXP_PER_LEVEL << " of " << PlayerSave::EXP_PER_LEVEL << " toward level "
            << level + 1 << '\n';
    // The record may hold a word twice (a battle left through the result popup's menu stores its
    // word once more), or a null a .NET list held: a person counts the words.
    std::unordered_set<std::u16string_view> distinct;
    for (std::size_t place = 0; place < save.CompletedWords.size(); ++place)
        if (!save.IsNullWord(place))
            distinct.insert(save.CompletedWords[place]);
    out << "Words played: " << distinct.size() << '\n'
        << "Character:    " << Shown(save.StoredCharacterSelected(), "(none selected yet)") << '\n';
    return out.str();
}

int Show(const std::string& path) {
    return WithRecord(path, [](const PlayerSave& save) { std::cout << Summary(save); });
}

/// The stats file that goes with a save file: beside it, as the data folder keeps them.
std::string StatsBeside(const std::string& savePath) {
    if (savePath == SaveManager::SavePath())
        return PlayerStats::Path();
    const std::filesystem::path folder = std::filesystem::path(savePath).parent_path();
    return ((folder.empty() ? std::filesystem::path(".") : folder) / std::string(PlayerStats::FILE_NAME))
        .string();
}

int Export(const std::string& path) {
    return WithRecord(path, [&path](const PlayerSave& save) {
        nlohmann::ordered_json json = PlayerSaveJson::ToJson(save);
        json["stats"] = PlayerStats::Load(StatsBeside(path))->ToJson();
        std::cout << json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    });
}

/// Takes the "stats" section out of an imported record's JSON text, checked. The record's text is
/// left as it was when it has none (or is no JSON object: the record's reader says what is wrong).
struct StatsSection {
    std::optional<nlohmann::json> stats;
    std::string error;  ///< why the section cannot be imported
};
StatsSection TakeStats(std::string& text) {
    nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json.contains("stats"))
        return {};
    nlohmann::json stats = json.at("stats");
    if (std::string problem = PlayerStats::Problem(stats); !problem.empty())
        return {std::nullopt, "stats." + problem};
    json.erase("stats");
    text = json.dump();
    return {std::move(stats), ""};
}

/// The JSON text that `record` stands for: itself when it is a JSON object, standard input for "-",
/// else the file it names. Empty with `error` set when it cannot be had.
std::string ImportText(const std::string& record, std::string& error) {
    if (record == "-") {
        std::string text;
        char chunk[65536];
        while (std::cin.read(chunk, sizeof chunk) || std::cin.gcount() > 0) {
            text.append(chunk, static_cast<std::size_t>(std::cin.gcount()));
            if (text.size() > MAX_IMPORT_BYTES) {
                error = "standard input holds more than " + std::to_string(MAX_IMPORT_BYTES) + " bytes";
                return {};
            }
        }
        return text;
    }
    if (record.find_first_not_of(" \t\r\n") != std::string::npos &&
        record[record.find_first_not_of(" \t\r\n")] == '{')
        return record;
    std::error_code ignored;
    if (!std::filesystem::exists(record, ignored)) {
        error = "'" + engine::Excerpt(record) + "' is neither a JSON object nor a file";
        return {};
    }
    // Checked before opening: a FIFO or a device would block or never end.
    if (!std::filesystem::is_regular_file(record, ignored)) {
        error = engine::Excerpt(record) + " is not a regular file";
        return {};
    }
    engine::storage::ReadResult read = engine::storage::ReadWhole(record, MAX_IMPORT_BYTES);
    if (read.outcome != engine::storage::ReadOutcome::Read) {
        error = read.error.empty() ? engine::Excerpt(record) + ": cannot be read" : read.error;
        return {};
    }
    return std::move(read.bytes);
}

/// Why the game could not read `save` back from its save file, or empty when it can: an imported
/// record meets the reader's limits too, or the next start would keep it aside as damaged.
std::string UnreadableAsSaveFile(const PlayerSave& save) {
    const std::string bytes = PlayerSaveFile::Encode(save);
    if (bytes.size() > PlayerSaveFile::MAX_FILE_BYTES)
        return "the record would take " + std::to_string(bytes.size()) +
               " bytes as a save file; the game reads save files of at most " +
               std::to_string(PlayerSaveFile::MAX_FILE_BYTES) + " bytes";
    if (const PlayerSaveFile::Decoded decoded = PlayerSaveFile::Decode(bytes); !decoded.save)
        return "the game could not read it back from its save file: " + decoded.error;
    return {};
}

int Import(const std::string& path, const std::string& record) {
    std::string error;
    std::string json = ImportText(record, error);
    if (!error.empty())
        return Refuse("import: " + error);
    const StatsSection stats = TakeStats(json);
    if (!stats.error.empty())
        return Refuse("import: " + stats.error);
    PlayerSaveJson::Parsed parsed = PlayerSaveJson::FromJson(json);
    if (!parsed.save)
        return Refuse("import: " + parsed.error);
    if (parsed.save->GetPlayerExp() < 0)
        return Refuse("import: exp: must not be negative (" + std::to_string(parsed.save->GetPlayerExp()) +
                      ")");
    if (const std::string unreadable = UnreadableAsSaveFile(*parsed.save); !unreadable.empty())
        return Refuse("import: " + unreadable);
    // The folder of the file written is locked as the data folder is, so that a game playing on
    // that file never overwrites the import with its own record (nor the import a save under way).
    std::optional<engine::storage::LockResult> other;
    if (path == SaveManager::SavePath()) {
        if (!HoldDataFolder(WRITER_WAIT).empty())
            return 1;
    } else {
        std::string folder = std::filesystem::path(path).parent_path().string();
        if (folder.empty())
            folder = ".";
        other = engine::storage::LockFolder(folder, WRITER_WAIT);
        if (other->outcome == engine::storage::LockOutcome::InUse)
            return Fail(engine::DataDirectory::InUseLine(folder, other->holder));
    }
    engine::storage::Status written = PlayerSaveFile::Write(path, *parsed.save);
    if (!written.Ok())
        return Fail("import: " + written.error);
    if (stats.stats) {
        const std::unique_ptr<PlayerStats> imported = PlayerStats::Load(StatsBeside(path));
        if (const engine::storage::Status saved = imported->Replace(*stats.stats); !saved.Ok())
            return Fail("import: stats: " + saved.error);
    }
    return 0;
}

/// Runs a debug operation on the record of the data directory, as the game would: through the save
/// manager, with its log lines on the console. Fails if the last save did.
int Debug(const std::function<void()>& operation, int times) {
    if (!HoldDataFolder(WRITER_WAIT).empty())
        return 1;
    engine::Log::UseConsole();
    for (int i = 0; i < times; ++i) operation();
    return SaveManager::Instance().LastSaveError().empty() ? 0 : 1;
}

/// `debug clear-save`: 1 when the file could not be deleted.
int ClearSave() {
    bool cleared = true;
    if (const int code = Debug([&cleared] { cleared = SaveUtils::ClearSave(); }, 1); code != 0)
        return code;
    return cleared ? 0 : 1;
}

/// `group` alone is not a command: it says which of its commands there are. (An unknown word after
/// it is refused as the argument it is.)
void NeedsACommand(CLI::App* group) {
    group->callback([group] {
        if (!group->get_subcommands().empty())
            return;
        std::string names;
        for (const CLI::App* command : group->get_subcommands([](CLI::App*) { return true; }))
            names += (names.empty() ? "" : ", ") + command->get_name();
        throw CLI::ValidationError(group->get_name(), "needs one of its commands: " + names);
    });
}

/// `--file FILE`. A file to read must be there: a new record shown for a mistyped name would
/// mislead (the data directory's own file may be missing: that is a new player).
enum class FileUse { Read, Write };
void AddFileOption(CLI::App* command, SaveOptions& options, FileUse use) {
    CLI::Option* file =
        command->add_option("--file", options.file, "A save file other than the one in the data directory")
            ->type_name("FILE");
    if (use == FileUse::Read)
        file->check(CLI::Validator(CLI::ExistingFile).description(""));
}

}  // namespace

void AddSaveCommands(CommandLine& commandLine) {
    auto options = std::make_shared<SaveOptions>();
    auto runs = [&commandLine](CLI::App* command, std::function<int()> run) {
        command->callback([&commandLine, run] { commandLine.run = run; });
    };

    CLI::App* save = commandLine.app.add_subcommand("save", "The player record and its save file");
    NeedsACommand(save);

    runs(save->add_subcommand("path", "Print the save file's path"), [] {
        std::cout << SaveManager::SavePath() << '\n';
        return 0;
    });

    CLI::App* show = save->add_subcommand(
        "show", "Print the record for a person: name, level, experience, words played, character");
    AddFileOption(show, *options, FileUse::Read);
    runs(show, [options] { return Show(SaveFile(*options)); });

    CLI::App* exported =
        save->add_subcommand("export", "Print the record as one JSON object, as import takes it");
    AddFileOption(exported, *options, FileUse::Read);
    runs(exported, [options] { return Export(SaveFile(*options)); });

    CLI::App* imported = save->add_subcommand(
        "import", "Replace the record (and the stats, when given) with one given as JSON");
    imported
        ->add_option("RECORD", options->record,
                     R"(The record as JSON text, e.g. {"exp":12,"name":"Ada","words":["cat"]}; )"
                     "or a file holding it; - reads it from standard input")
        ->required();
    AddFileOption(imported, *options, FileUse::Write);
    runs(imported, [options] { return Import(SaveFile(*options), options->record); });

    CLI::App* debug =
        commandLine.app.add_subcommand("debug", "Edit the record of the data directory, for testing");
    NeedsACommand(debug);

    CLI::App* addExp = debug->add_subcommand("add-exp", "Add one experience point and save");
    addExp->add_option("--times", options->times, "Repeat, saving each time")
        ->check(CountFromOne())
        ->type_name("N");
    runs(addExp, [options] { return Debug(SaveUtils::AddExp, options->times); });
    runs(debug->add_subcommand("add-level", "Add one level (5 points) and save"),
         [] { return Debug(SaveUtils::AddLevel, 1); });
    runs(debug->add_subcommand("add-5-levels", "Add five levels (25 points) and save"),
         [] { return Debug(SaveUtils::Add5Levels, 1); });
    runs(debug->add_subcommand("clear-completed-words", "Forget the words already played and save"),
         [] { return Debug(SaveUtils::ClearCompletedWords, 1); });
    runs(debug->add_subcommand("clear-save", "Delete the save file; the next start makes a new record"),
         [] { return ClearSave(); });
}

}  // namespace app
