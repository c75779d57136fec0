/*
 * Counts how battles end, once over all and once per known language, and keeps the counts in a
 * settings file. A finished battle goes into the total and, if its language is known, into that
 * language's record; then the whole set is saved. Reading from the file or from replacement JSON
 * is lenient, taking bad values as missing, while a separate check names the first bad field in
 * words. The win rate is derived from the counts and never read back.
 */
#include "game/managers/PlayerStats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/Settings.h"

namespace tarvel::Managers {
namespace {

using Registry = engine::Registration<PlayerStats, engine::RegistrationRule::FirstWins>;

/// A count of the file: a whole number from 0, else 0.
int Count(const nlohmann::json& json, const char* key) {
    const auto found = json.find(key);
    // The upper bound is checked on the wide type so that the narrowing to int below cannot
    // overflow. A larger value is dropped, not clamped: 2000000000 reads as 0.
    if (found == json.end() || !found->is_number_integer() || found->get<long long>() < 0 ||
        found->get<long long>() > 1'000'000'000)
        return 0;
    return found->get<int>();
}

}  // namespace

// Battles that were left don't count: 3 wins, 1 loss and 2 left give 3 / 4 = 0.75. The cast comes
// before the division, which would otherwise truncate to 0 or 1.
double StatsRecord::WinRate() const {
    const int ended = wins + losses;
    return ended == 0 ? 0.0 : static_cast<double>(wins) / ended;
}

void StatsRecord::AddWin(int misses, bool wordFound) {
    ++battles;
    ++wins;
    ++currentStreak;
    // Must follow the increment of the current streak, or a new best would be recorded one win
    // short.
    bestStreak = std::max(bestStreak, currentStreak);
    if (wordFound)
        ++wordsFound;
    // The clamp keeps the index inside the array: negative misses go to the first bin, and
    // anything past the end shares the last one.
    ++missHistogram[static_cast<std::size_t>(std::clamp(misses, 0, MISS_BINS - 1))];
}

void StatsRecord::AddLoss() {
    ++battles;
    ++losses;
    currentStreak = 0;
}

// Leaves both streaks alone: leaving a battle neither extends nor ends a run of wins.
void StatsRecord::AddLeft() {
    ++battles;
    ++left;
}

// The win rate is rounded to three decimals, so 2 wins of 3 battles ended are written as 0.667. It
// is there for readers of the JSON only, as FromJson takes no notice of it.
nlohmann::ordered_json StatsRecord::ToJson() const {
    return {{"battles", battles},
            {"wins", wins},
            {"losses", losses},
            {"left", left},
            {"winRate", std::round(WinRate() * 1000.0) / 1000.0},
            {"currentStreak", currentStreak},
            {"bestStreak", bestStreak},
            {"wordsFound", wordsFound},
            {"missHistogram", missHistogram}};
}

StatsRecord StatsRecord::FromJson(const nlohmann::json& json) {
    StatsRecord record;
    if (!json.is_object())
        return record;
    record.battles = Count(json, "battles");
    record.wins = Count(json, "wins");
    record.losses = Count(json, "losses");
    record.left = Count(json, "left");
    record.currentStreak = Count(json, "currentStreak");
    record.bestStreak = Count(json, "bestStreak");
    record.wordsFound = Count(json, "wordsFound");
    const auto histogram = json.find("missHistogram");
    // Lists of another length are accepted: extra entries are ignored, and bins without a valid
    // entry keep the value of a new record.
    if (histogram != json.end() && histogram->is_array())
        for (std::size_t i = 0; i < record.missHistogram.size() && i < histogram->size(); ++i) {
            const nlohmann::json& bin = (*histogram)[i];
            if (bin.is_number_integer() && bin.get<long long>() >= 0 && bin.get<long long>() <= 1'000'000'000)
                record.missHistogram[i] = bin.get<int>();
        }
    return record;
}

// Returns the first problem found, or an empty text if there is none. Parts and fields may be
// absent, but unknown ones are refused. It uses the same range as FromJson, so counts that pass
// here are read unchanged.
std::string PlayerStats::Problem(const nlohmann::json& json) {
    if (!json.is_object())
        return "expected a JSON object of total, English and Russian";
    const auto whole = [](const nlohmann::json& value) {
        return value.is_number_integer() && value.get<long long>() >= 0 &&
               value.get<long long>() <= 1'000'000'000;
    };
    for (const auto& [part, record] : json.items()) {
        if (part != TOTAL && part != LANGUAGES[0] && part != LANGUAGES[1])
            return part + ": is not a part of the stats (parts: total, English, Russian)";
        if (!record.is_object())
            return part + ": expected a JSON object";
        for (const auto& [key, value] : record.items()) {
            // The path to the field at fault, such as "total.wins", which starts the message.
            const std::string field = part + "." + key;
            if (key == "winRate") {
                if (!value.is_number())
                    return field + ": expected a number";
            } else if (key == "missHistogram") {
                if (!value.is_array() || value.size() != StatsRecord::MISS_BINS)
                    return field + ": expected a list of 7 counts";
                for (const nlohmann::json& bin : value)
                    if (!whole(bin))
                        return field + ": expected whole numbers from 0";
            } else if (key == "battles" || key == "wins" || key == "losses" || key == "left" ||
                       key == "currentStreak" || key == "bestStreak" || key == "wordsFound") {
                if (!whole(value))
                    return field + ": expected a whole number from 0";
            } else {
                return field + ": is not a count of the stats";
            }
        }
    }
    return {};
}

PlayerStats& PlayerStats::Instance() {
    return Registry::GetOrMake([] { return Load(Path()); });
}

std::unique_ptr<PlayerStats> PlayerStats::Load(std::string path) {
    // The path is copied here before the next line moves it away, so these two lines can't be
    // swapped.
    std::unique_ptr<PlayerStats> stats(new PlayerStats(path));
    const engine::SettingsFile file = engine::SettingsFile::Load(std::move(path), "Stats file");
    nlohmann::json json = nlohmann::json::object();
    // Only known keys are picked up. Dumping and parsing again turns the ordered JSON into the
    // plain type that Read takes.
    for (std::string_view key : {TOTAL, LANGUAGES[0], LANGUAGES[1]})
        if (const nlohmann::ordered_json* value = file.Value(key))
            json[std::string(key)] = nlohmann::json::parse(value->dump());
    stats->Read(json);
    return stats;
}

std::string PlayerStats::Path() {
    return engine::DataDirectory::Path() + "/" + std::string(FILE_NAME);
}

// Streaks run separately in each record: a win in one language, a loss in another and a win in the
// first leave a streak of 1 in the total but 2 in the first language. A failed save is only
// logged; the counts stay in memory and the next save writes them all again.
void PlayerStats::RecordWin(std::string_view language, int misses, bool wordFound) {
    _total.AddWin(misses, wordFound);
    if (StatsRecord* record = Language(language))
        record->AddWin(misses, wordFound);
    (void)Save();
}

void PlayerStats::RecordLoss(std::string_view language) {
    _total.AddLoss();
    if (StatsRecord* record = Language(language))
        record->AddLoss();
    (void)Save();
}

void PlayerStats::RecordLeft(std::string_view language) {
    _total.AddLeft();
    if (StatsRecord* record = Language(language))
        record->AddLeft();
    (void)Save();
}

// The counts in memory are reset even if the save then fails, so the returned status tells only
// about the file.
engine::storage::Status PlayerStats::Clear() {
    _total = {};
    _languages = {};
    return Save();
}

const StatsRecord& PlayerStats::Of(std::string_view language) const {
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        if (LANGUAGES[i] == language)
            return _languages[i];
    // An unknown language gets a member as its record, so the returned reference stays valid as
    // long as this object.
    return _none;
}

nlohmann::ordered_json PlayerStats::ToJson() const {
    nlohmann::ordered_json json;
    json[std::string(TOTAL)] = _total.ToJson();
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        json[std::string(LANGUAGES[i])] = _languages[i].ToJson();
    return json;
}

// Does not call Problem itself: bad counts become 0 here without an error, so a caller wanting
// messages must ask Problem first.
engine::storage::Status PlayerStats::Replace(const nlohmann::json& json) {
    Read(json);
    return Save();
}

engine::storage::Status PlayerStats::Save() const {
    engine::SettingsFile file(_path);
    // Kept in a named variable because items() only refers to the JSON, and a temporary could be
    // gone before the loop runs.
    const nlohmann::ordered_json json = ToJson();
    for (const auto& [key, value] : json.items()) file.Set(key, value);
    engine::storage::Status saved = file.Save();
    if (!saved.Ok())
        engine::Log::Error("Stats could not be saved: " + saved.error);
    return saved;
}

// Replaces everything and merges nothing: a part that is absent, or JSON that is no object, gives
// a new record. The total is taken as given, not summed from the languages.
void PlayerStats::Read(const nlohmann::json& json) {
    const auto part = [&](std::string_view key) {
        const auto found = json.is_object() ? json.find(std::string(key)) : json.end();
        return found == json.end() ? StatsRecord{} : StatsRecord::FromJson(*found);
    };
    _total = part(TOTAL);
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) _languages[i] = part(LANGUAGES[i]);
}

StatsRecord* PlayerStats::Language(std::string_view language) {
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i)
        if (LANGUAGES[i] == language)
            return &_languages[i];
    return nullptr;  // a pack of no known language counts in the total only
}

}  // namespace tarvel::Managers
