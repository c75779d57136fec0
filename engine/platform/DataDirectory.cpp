/*
 * Decides which folder holds the game's data and keeps a lock on it for writing. The path lives in
 * one stored string: Configure or SetPath may fill it, and otherwise Path works out the user's
 * folder on first use. An override must therefore be set before the lock is taken, as
 * HoldForWriting locks whatever Path gives at that moment.
 */
#include "engine/platform/DataDirectory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/platform/Storage.h"

namespace engine {

std::string& DataDirectory::Stored() {
    static std::string path;
    return path;
}

namespace {

/// Whether `path` is an absolute path to a folder.
bool IsFolder(const char* path) {
    std::error_code error;
    // Null and relative paths are turned down before the disk is touched, and the error_code
    // overload reports a failure as false instead of throwing.
    return path && path[0] == '/' && std::filesystem::is_directory(path, error);
}

/// The home of this process's user in the password database, or empty.
std::string AccountHome() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf may give -1 for no fixed limit, hence the 16384 fallback. The loop doubles the
    // buffer while the entry does not fit, up to 1 MiB.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    while (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == ERANGE &&
           buffer.size() < (1U << 20))
        buffer.resize(buffer.size() * 2);
    // The entry's strings point into `buffer`, so the home is copied out before that goes.
    return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
}

}  // namespace

const std::string& DataDirectory::Path() {
    std::string& path = Stored();
    if (path.empty())
        path = UserFolder();
    return path;
}

std::string DataDirectory::UserFolder() {
    const char* home = std::getenv("HOME");
    // The password database is asked only when HOME is not a usable folder.
    return UserFolderFrom(std::getenv("XDG_DATA_HOME"), home, IsFolder(home) ? std::string() : AccountHome());
}

std::string DataDirectory::UserFolderFrom(const char* xdgDataHome, const char* home,
                                          const std::string& accountHome) {
    const auto withoutSlash = [](std::string path) {
        while (!path.empty() && path.back() == '/') path.pop_back();
        return path;
    };
    // The XDG rules ignore an XDG_DATA_HOME that is empty or relative.
    if (xdgDataHome && xdgDataHome[0] == '/')
        return withoutSlash(xdgDataHome) + "/tarvel/WordDuel";
    if (IsFolder(home))
        return withoutSlash(home) + "/.local/share/tarvel/WordDuel";
    if (IsFolder(accountHome.c_str()))
        return withoutSlash(accountHome) + "/.local/share/tarvel/WordDuel";
    // With an empty result Path stores nothing useful, so its next call tries again.
    return {};
}

void DataDirectory::SetPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    Stored() = std::move(path);
}

void DataDirectory::Configure(const std::string& commandLinePath) {
    std::string path = commandLinePath;
    if (const char* env = std::getenv("WORD_DUEL_DATA_DIR"); path.empty() && env && *env)
        path = env;
    // Without an override the stored path is left alone. Unlike SetPath, this creates no folder.
    if (path.empty())
        return;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    Stored() = std::move(path);
}

namespace {

storage::FolderLock& HeldLock() {
    static storage::FolderLock lock;
    return lock;
}

}  // namespace

std::string DataDirectory::HoldForWriting(std::chrono::milliseconds wait) {
    const std::string& path = Path();
    // Calling again for a folder already held succeeds without locking it a second time.
    if (HeldLock().Covers(path))
        return {};
    if (!path.empty() && !storage::Exists(path)) {
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
    }
    storage::LockResult result = storage::LockFolder(path, wait);
    // Only this outcome refuses, and it leaves any earlier lock in place; an empty return tells
    // the caller to go on.
    if (result.outcome == storage::LockOutcome::InUse)
        return InUseLine(path, result.holder);
    HeldLock() = std::move(result.lock);
    return {};
}

std::string DataDirectory::InUseLine(const std::string& folder, int holder) {
    return "the data folder " + folder + " is in use by another Word Duel" +
           (holder > 0 ? " (pid " + std::to_string(holder) + ")" : "");
}

bool DataDirectory::HeldForWriting() {
    return HeldLock().Covers(Path());
}

void DataDirectory::MakeAgainIfGone() {
    const std::string& path = Path();
    if (path.empty() || storage::Exists(path))
        return;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    // Locks the new folder only if a lock was held before, without waiting, and keeps the old lock
    // object unless the new one is obtained.
    if (HeldLock().Held()) {
        storage::LockResult result = storage::LockFolder(path, std::chrono::milliseconds(0));
        if (result.outcome == storage::LockOutcome::Held)
            HeldLock() = std::move(result.lock);
    }
}

// The comma expression registers the callback during static initialisation. Emptying the path
// makes the next Path call work out the folder afresh.
static const bool kDataDirectoryReset = (OnProcessReset([] {
                                             DataDirectory::SetPath({});
                                             HeldLock() = storage::FolderLock();
                                         }),
                                         true);

}  // namespace engine
