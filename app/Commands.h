#pragma once
/// The command line of `word-duel`: options that apply to every command, and the commands that
/// each front end or tool adds to it.

#include <CLI/CLI.hpp>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "engine/platform/DataDirectory.h"

namespace app {

/// How long a command that may write the record waits for another Word Duel to let go of the data
/// folder before it refuses.
inline constexpr std::chrono::milliseconds WRITER_WAIT{2000};

/// Takes the data folder's one-writer lock for this process (see DataDirectory::HoldForWriting),
/// waiting up to `wait`, before the record is read. Empty when held, else the line that says which
/// process keeps the folder, also printed to standard error.
inline std::string HoldDataFolder(std::chrono::milliseconds wait) {
    std::string busy = engine::DataDirectory::HoldForWriting(wait);
    if (!busy.empty())
        std::fprintf(stderr, "word-duel: %s\n", busy.c_str());
    return busy;
}

/// A count on the command line (`--battles N`, `--times N`): a whole number from 1 to 2147483647.
/// Anything else is refused with a line that says so, and what it takes.
inline CLI::Validator CountFromOne() {
    return CLI::Validator(
        [](const std::string& text) {
            int count = 0;
            const char* end = text.data() + text.size();
            const auto [stop, error] = std::from_chars(text.data(), end, count);
            if (!text.empty() && error == std::errc() && stop == end && count >= 1)
                return std::string();
            return "'" + text + "' is not a whole number from 1 to " +
                   std::to_string(std::numeric_limits<int>::max());
        },
        "");
}

/// "PATH: REASON" for a save file that cannot be read; a reason that begins with the path already
/// ("PATH is not a regular file but a FIFO") is given as it is.
inline std::string SaveFileProblem(const std::string& path, const std::string& reason) {
    return reason.starts_with(path + " ") ? reason : path + ": " + reason;
}

/// 0 when the game's last save went through (or none was made); else 1, after a line that says the
/// record on disk misses the progress since and why. Said when the game ends.
int LastSaveOutcome();

/// Options accepted before or after any subcommand.
struct GlobalOptions {
    std::string dataDir;                ///< --data-dir; empty: WORD_DUEL_DATA_DIR or the platform's folder
    std::optional<std::uint64_t> seed;  ///< --seed; unseeded when absent
    std::string trace;                  ///< --trace FILE, "-" for standard output; empty: no trace
    std::string language;               ///< --language en|ru: the word pack of this run; empty: the settings
    std::string pack;                   ///< --pack FILE: a player's own word pack
    bool debug = false;                 ///< --debug: the game shows its debug tools from the start
    bool mute = false;                  ///< --mute: this run plays without sound
    bool showCategory = false;          ///< --show-category: a chip above the hint names the word's category
};

struct CommandLine {
    CLI::App app{"Word Duel: a word duel against the computer", "word-duel"};
    GlobalOptions options;
    /// What the parsed command does; set by the subcommand's callback. Returns the exit code.
    std::function<int()> run;
};

/// Why `path` cannot be the data directory, or empty when it can (a folder, or nothing yet).
std::string DataDirProblem(const std::string& path);

/// The whole command line on `commandLine`: the options of every command, --version, and each
/// command with its own options. The game parses with it; the man page and the completions are
/// made from it.
void BuildCommandLine(CommandLine& commandLine);

/// `word-duel [--headless --script FILE]`: the game itself. Sets the default `run`.
void AddGameCommand(CommandLine& commandLine);
/// `word-duel save ...` and `word-duel debug ...`: the player record from the command line.
void AddSaveCommands(CommandLine& commandLine);
/// `word-duel simulate --battles N`: whole battles headless, with a JSON summary.
void AddSimulateCommand(CommandLine& commandLine);
/// `word-duel stats [--json]`: the player's stats, for a person or as one JSON object.
void AddStatsCommand(CommandLine& commandLine);

}  // namespace app
