#pragma once
/// A settings file: one JSON object of named values ({"musicVolume": 0.5, "mute": false, ...})
/// beside the save, read with typed accessors that fall back to a default for a value that is
/// missing, of another type or out of its range. Keys nobody asked for are kept as they were and
/// written back, so that a newer game's settings survive an older one. Saves replace the file
/// atomically.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/platform/Storage.h"

namespace engine {

class SettingsFile {
public:
    /// The largest settings file read; a larger one counts as damaged.
    static constexpr std::size_t MAX_BYTES = 1 << 20;

    /// No file yet: every accessor gives its default; `Save` makes the file at `path`.
    explicit SettingsFile(std::string path = {});

    /// Reads the file at `path`. A missing file gives the defaults. One that is not a JSON object
    /// (cut short, damaged, something else) is kept aside as "<path>.damaged-<UTC time>", an error
    /// line says so (naming the file as `what`, "Settings file" unless given), and the defaults are
    /// used.
    static SettingsFile Load(std::string path, std::string_view what = "Settings file");

    const std::string& Path() const { return _path; }

    /// The number at `key` if it is one from `min` to `max`, else `fallback`.
    double Number(std::string_view key, double fallback, double min, double max) const;
    /// The true or false at `key`, else `fallback`.
    bool Flag(std::string_view key, bool fallback) const;
    /// The whole number at `key` if it is one from `min` to `max`, else `fallback`.
    long long WholeNumber(std::string_view key, long long fallback, long long min, long long max) const;
    /// The text at `key`, else `fallback`.
    std::string Text(std::string_view key, std::string fallback) const;
    /// The value at `key` as the file has it, or nullptr: for values of a shape of their own, which
    /// the caller checks.
    const nlohmann::ordered_json* Value(std::string_view key) const { return Find(key); }

    /// Sets `key` (kept in the order first seen); nothing is written until `Save`.
    void Set(std::string_view key, nlohmann::ordered_json value);
    /// Writes every value, those nobody asked for too, atomically (WriteAtomically).
    storage::Status Save() const;

private:
    const nlohmann::ordered_json* Find(std::string_view key) const;

    std::string _path;
    nlohmann::ordered_json _values = nlohmann::ordered_json::object();
};

}  // namespace engine
