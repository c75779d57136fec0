#pragma once
/// The persistent data directory: the platform's per-user data folder for the game, unless the
/// command line or the environment names another.

#include <chrono>
#include <string>

namespace engine {

class DataDirectory {
public:
    /// The directory path without a trailing slash. On first use without `SetPath` or `Configure`,
    /// the per-user folder (`UserFolder`); an empty path if there is none. Asking creates nothing.
    static const std::string& Path();
    /// Uses `path` from now on (a trailing slash is dropped); the directory is created if missing.
    static void SetPath(std::string path);
    /// The path `--data-dir`, then WORD_DUEL_DATA_DIR, then the platform would give. Names the
    /// folder only: the first process that writes into it makes it (`HoldForWriting`).
    static void Configure(const std::string& commandLinePath);
    /// The per-user data folder by the XDG rules, "BASE/tarvel/WordDuel": BASE is XDG_DATA_HOME when
    /// that is an absolute path, else HOME's ".local/share" when HOME is an absolute path to a
    /// folder, else the same under the home that the password database gives this user, when that
    /// is a folder. Empty when none of them is.
    static std::string UserFolder();
    /// `UserFolder` from the values given (null: unset) rather than the process's.
    static std::string UserFolderFrom(const char* xdgDataHome, const char* home,
                                      const std::string& accountHome);

    /// Takes the one-writer lock of the data directory (see storage::LockFolder) for this process,
    /// waiting up to `wait` while another process holds it, and keeps it until the process ends or
    /// the next process-state reset. Every process that may write the record takes it before it
    /// reads the record; a folder that is not there yet is made first. Returns the empty text when held (or
    /// when the folder cannot be opened at all: then the saves fail and say why), else the line for the
    /// player: "the data folder D is in use by another Word Duel (pid N)". Holding it already, returns at
    /// once.
    static std::string HoldForWriting(std::chrono::milliseconds wait);
    /// "the data folder F is in use by another Word Duel (pid N)"; without the pid when `holder` is 0.
    static std::string InUseLine(const std::string& folder, int holder);
    /// Whether this process holds the lock on the folder at the path now.
    static bool HeldForWriting();
    /// Makes the folder again when it is gone (removed while the game runs), before a save. A
    /// process that held the lock of the old folder takes the new one's too, if it is free.
    static void MakeAgainIfGone();

private:
    static std::string& Stored();
};

}  // namespace engine
