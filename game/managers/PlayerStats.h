#pragma once
/// The player's stats: "stats.json" in the data folder, beside the save and never inside its record,
/// read and written as the settings are (atomic saves; a damaged file kept aside as
/// "stats.json.damaged-<UTC time>", and empty stats used). Counted for each word language and in
/// total: battles, wins, losses, battles left before their end (neither a win nor a loss, and no
/// break of a streak), the current and best win streaks, the words found (battles won by opening the
/// last letter) and a histogram of the misses in each won battle (0 to 6).
///
/// The file and `word-duel stats --json` share one shape:
///   {"total": {"battles", "wins", "losses", "left", "winRate", "currentStreak", "bestStreak",
///              "wordsFound", "missHistogram": [7 counts]}, "English": {...}, "Russian": {...}}
/// ("winRate" is written for people and tools, and never read back).

#include <array>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/core/Weak.h"
#include "engine/platform/Storage.h"

namespace tarvel::Managers {

/// The stats of one word language, or of all.
struct StatsRecord {
    /// The misses a won battle can have: 0 to 6 (the seventh loses it).
    static constexpr int MISS_BINS = 7;

    int battles = 0;
    int wins = 0;
    int losses = 0;
    int left = 0;
    int currentStreak = 0;
    int bestStreak = 0;
    int wordsFound = 0;
    std::array<int, MISS_BINS> missHistogram{};

    /// Wins of the battles that ended with a winner, 0 to 1; 0 before the first.
    double WinRate() const;
    void AddWin(int misses, bool wordFound);
    void AddLoss();
    void AddLeft();

    nlohmann::ordered_json ToJson() const;
    /// The record in `json`; a count that is missing, not a whole number or below 0 reads as 0.
    static StatsRecord FromJson(const nlohmann::json& json);
    bool operator==(const StatsRecord&) const = default;
};

class PlayerStats : public engine::Tracked {
public:
    static constexpr std::string_view FILE_NAME = "stats.json";
    static constexpr std::string_view TOTAL = "total";
    /// The word languages, as the file names them.
    static constexpr std::array<std::string_view, 2> LANGUAGES = {"English", "Russian"};

    /// The stats file of the data folder (engine::DataDirectory), read at the first call (after the
    /// data folder is chosen); lives until the process ends (or its reset).
    static PlayerStats& Instance();
    /// The stats file's path in the data folder as it is now.
    static std::string Path();
    /// The stats of the file at `path` (see above: missing gives empty stats, damaged is kept aside);
    /// their saves go to that file.
    static std::unique_ptr<PlayerStats> Load(std::string path);

    /// Counts a battle of `language` ("English" or "Russian") in it and in the total, and saves.
    void RecordWin(std::string_view language, int misses, bool wordFound);
    void RecordLoss(std::string_view language);
    void RecordLeft(std::string_view language);
    /// Forgets every count and saves: a reset of the player's progress.
    engine::storage::Status Clear();

    const StatsRecord& Total() const { return _total; }
    /// The stats of a word language; empty ones for any other name.
    const StatsRecord& Of(std::string_view language) const;

    /// The stats in the file's shape.
    nlohmann::ordered_json ToJson() const;
    /// Why `json` is not stats of the file's shape, strictly (no key of another name, every count a
    /// whole number from 0, seven bins); empty when it is. For imports, which must not guess.
    static std::string Problem(const nlohmann::json& json);
    /// Takes the stats from `json` (the file's shape; a part that is missing reads as empty), and
    /// saves them.
    engine::storage::Status Replace(const nlohmann::json& json);
    /// Writes them to their file, atomically; a failure is logged and returned.
    engine::storage::Status Save() const;

private:
    explicit PlayerStats(std::string path) : _path(std::move(path)) {}
    void Read(const nlohmann::json& json);
    /// The record of a word language; nullptr for any other name.
    StatsRecord* Language(std::string_view language);

    std::string _path;
    StatsRecord _total;
    std::array<StatsRecord, LANGUAGES.size()> _languages;
    StatsRecord _none;  ///< what Of gives for a name of no language
};

}  // namespace tarvel::Managers
