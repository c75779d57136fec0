#pragma once
/// The persistent data directory: the platform's per-user data folder for the game, unless the
/// command line or the environment names another.

#include <string>

namespace engine {

class DataDirectory {
public:
    /// The directory path without a trailing slash. On first use without `SetPath`, asks SDL for the
    /// per-user folder (which SDL creates): on Linux under XDG_DATA_HOME when that is an absolute
    /// path, else under ~/.local/share. An empty path if the platform has none.
    static const std::string& Path();
    /// Uses `path` from now on (a trailing slash is dropped); the directory is created if missing.
    static void SetPath(std::string path);
    /// The path `--data-dir`, then WORD_DUEL_DATA_DIR, then the platform would give.
    static void Configure(const std::string& commandLinePath);

private:
    static std::string& Stored();
};

}  // namespace engine
