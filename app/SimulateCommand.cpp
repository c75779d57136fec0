#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/Commands.h"
#include "app/SceneLoading.h"
#include "app/Simulation.h"
#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using tarvel::Managers::PlayerSaveFile;
using tarvel::Managers::SaveManager;

struct SimulateOptions {
    int battles = 1;
    bool save = false;  ///< --save: the battles' progress goes to the player's own record
};

/// A folder of the simulation's own holding a copy of the data directory's save file (if it is a
/// file); removed when the copy goes.
class RecordCopy {
public:
    /// Empty `Path()` when no folder could be made; `error` says why.
    RecordCopy() {
        std::string pattern = (fs::temp_directory_path(_error) / "word-duel-simulate-XXXXXX").string();
        if (!_error && mkdtemp(pattern.data()))
            _path = pattern;
        else if (!_error)
            _error = std::error_code(errno, std::generic_category());
    }
    ~RecordCopy() {
        std::error_code ignored;
        if (!_path.empty())
            fs::remove_all(_path, ignored);
    }
    RecordCopy(const RecordCopy&) = delete;
    RecordCopy& operator=(const RecordCopy&) = delete;

    /// Copies the save file at `from` into the folder; anything but a regular file (or nothing) is
    /// left behind, and the battles start from a new record.
    void Take(const std::string& from) {
        std::error_code ignored;
        if (fs::is_regular_file(from, ignored))
            fs::copy_file(from, _path / fs::path(from).filename(), ignored);
    }

    const fs::path& Path() const { return _path; }
    std::string Error() const { return _error.message(); }

private:
    fs::path _path;
    std::error_code _error;
};

int Simulate(const CommandLine& commandLine, const SimulateOptions& options) {
    const auto content = LoadContentOrExplain(commandLine.options);
    if (!content)
        return content.ExitStatus();
    // Unless asked to keep it, the progress is the copy's: the player's own record stays as it is.
    std::unique_ptr<RecordCopy> copy;
    if (options.save && !HoldDataFolder(WRITER_WAIT).empty())
        return 1;
    if (!options.save) {
        copy = std::make_unique<RecordCopy>();
        if (copy->Path().empty()) {
            std::fprintf(stderr, "word-duel: no folder for a copy of the record: %s\n",
                         copy->Error().c_str());
            return 1;
        }
        // A record that cannot be read is the player's to see to: said here, about their own file,
        // and left out of the copy (which would keep it aside in a folder that goes with the copy).
        const std::string own = SaveManager::SavePath();
        if (const auto read = PlayerSaveFile::Read(own); read.outcome == PlayerSaveFile::Outcome::Unreadable)
            std::fprintf(stderr,
                         "word-duel: %s; the battles start from a new record; the file stays as it is\n",
                         SaveFileProblem(own, read.error).c_str());
        else
            copy->Take(own);
        engine::DataDirectory::SetPath(copy->Path().string());
    }
    engine::Log::UseErrorConsole();
    // Every failed save says why on its own line; the count comes after the summary.
    auto failedSaves = std::make_shared<int>(0);
    engine::Log::AddSink([failedSaves](engine::LogLevel level, std::string_view text) {
        if (level == engine::LogLevel::Error && text.starts_with("Save failed"))
            ++*failedSaves;
    });
    Simulation simulation(*content);
    for (int battle = 1; battle <= options.battles; ++battle) {
        if (!simulation.PlayBattle()) {
            std::fprintf(stderr, "word-duel: battle %d did not end within an hour of game time\n", battle);
            return 1;
        }
    }
    std::cout << simulation.Report().dump() << '\n';
    if (*failedSaves > 0) {
        std::cout.flush();
        std::fprintf(stderr, "word-duel: %d save%s failed: the record on disk misses the progress\n",
                     *failedSaves, *failedSaves == 1 ? "" : "s");
        return 1;
    }
    return 0;
}

}  // namespace

void AddSimulateCommand(CommandLine& commandLine) {
    auto options = std::make_shared<SimulateOptions>();
    CLI::App* simulate = commandLine.app.add_subcommand(
        "simulate",
        "Play whole battles headless, the opponent against an automatic player, on a copy of the record");
    simulate->add_option("--battles", options->battles, "How many battles")
        ->check(CountFromOne())
        ->type_name("N")
        ->required();
    simulate->add_flag("--save", options->save,
                       "Play on the record of the data directory itself, saving as the game does");
    simulate->callback([&commandLine, options] {
        commandLine.run = [&commandLine, options] { return Simulate(commandLine, *options); };
    });
}

}  // namespace app
