/*
 * Reads a JSON object into memory, answers typed lookups from it and writes the whole object back
 * on request. Load returns a usable object whatever it finds on disk, since every failure leaves
 * the values empty and the accessors then give their fallbacks. Changes stay in memory until Save.
 */
#include "engine/platform/Settings.h"

#include <optional>

#include "engine/core/Log.h"

namespace engine {

SettingsFile::SettingsFile(std::string path) : _path(std::move(path)) {}

SettingsFile SettingsFile::Load(std::string path, std::string_view what) {
    // Starts empty but with its path set, so a later Save works after any of the early returns.
    SettingsFile settings(std::move(path));
    const std::string& file = settings._path;
    const storage::ReadResult read = storage::ReadWhole(file, MAX_BYTES);
    if (read.outcome == storage::ReadOutcome::Missing)
        return settings;
    std::string problem = read.error;
    if (read.outcome == storage::ReadOutcome::Read) {
        // Exceptions are turned off, so bad JSON gives a discarded value, which is not an object
        // and falls through to the message.
        auto values = nlohmann::ordered_json::parse(read.bytes, nullptr, false);
        if (values.is_object()) {
            settings._values = std::move(values);
            return settings;
        }
        problem = values.is_discarded() ? "it is not JSON" : "it is not a JSON object";
    }
    // Moved away before the defaults are handed out, so that a later Save does not overwrite the
    // unreadable file.
    std::string moveError;
    if (const std::optional<std::string> aside = storage::KeepAside(file, moveError))
        Log::Error(std::string(what) + " " + file + " is unreadable (" + problem + "); kept aside as " +
                   *aside + ", the defaults are used");
    else
        Log::Error(std::string(what) + " " + file + " is unreadable (" + problem +
                   ") and could not be kept aside: " + moveError + "; the defaults are used");
    return settings;
}

// The pointer leads into the stored values, and setting a new key may move them, so it should not
// be kept across Set.
const nlohmann::ordered_json* SettingsFile::Find(std::string_view key) const {
    const auto found = _values.find(key);
    return found == _values.end() ? nullptr : &*found;
}

double SettingsFile::Number(std::string_view key, double fallback, double min, double max) const {
    const nlohmann::ordered_json* value = Find(key);
    if (!value || !value->is_number())
        return fallback;
    const double number = value->get<double>();
    // Out-of-range values give the fallback and are not clamped: 1.5 with a range of 0 to 1 is
    // ignored.
    return number >= min && number <= max ? number : fallback;
}

bool SettingsFile::Flag(std::string_view key, bool fallback) const {
    const nlohmann::ordered_json* value = Find(key);
    return value && value->is_boolean() ? value->get<bool>() : fallback;
}

long long SettingsFile::WholeNumber(std::string_view key, long long fallback, long long min,
                                    long long max) const {
    const nlohmann::ordered_json* value = Find(key);
    // A number written as 5.0 is a float to the parser and gives the fallback.
    if (!value || !value->is_number_integer())
        return fallback;
    // A whole number beyond the signed range is unsigned in the parser: out of any range given.
    if (value->is_number_unsigned() &&
        (max < 0 || value->get<unsigned long long>() > static_cast<unsigned long long>(max)))
        return fallback;
    const long long number = value->get<long long>();
    return number >= min && number <= max ? number : fallback;
}

std::string SettingsFile::Text(std::string_view key, std::string fallback) const {
    const nlohmann::ordered_json* value = Find(key);
    return value && value->is_string() ? value->get<std::string>() : fallback;
}

void SettingsFile::Set(std::string_view key, nlohmann::ordered_json value) {
    _values[std::string(key)] = std::move(value);
}

// Serialising comes first and throws on text that is not valid UTF-8, before the file is touched.
storage::Status SettingsFile::Save() const {
    return storage::WriteAtomically(_path, _values.dump(2) + "\n");
}

}  // namespace engine
