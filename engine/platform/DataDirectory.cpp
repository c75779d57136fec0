#include "engine/platform/DataDirectory.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/ProcessState.h"
#include "engine/platform/Storage.h"

namespace engine {

std::string& DataDirectory::Stored() {
    static std::string path;
    return path;
}

const std::string& DataDirectory::Path() {
    std::string& path = Stored();
    if (path.empty()) {
        // The XDG rules ignore an XDG_DATA_HOME that is empty or relative; SDL would take it as it
        // is and make the folder under / or under the folder the game started in.
        if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] != '/')
            ::unsetenv("XDG_DATA_HOME");
        if (char* pref = SDL_GetPrefPath("tarvel", "WordDuel")) {
            path = pref;
            SDL_free(pref);
            while (path.size() > 1 && path.back() == '/') path.pop_back();
        }
    }
    return path;
}

void DataDirectory::SetPath(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    Stored() = std::move(path);
}

void DataDirectory::Configure(const std::string& commandLinePath) {
    if (!commandLinePath.empty()) {
        SetPath(commandLinePath);
    } else if (const char* env = std::getenv("WORD_DUEL_DATA_DIR"); env && *env) {
        SetPath(env);
    }
}

namespace {

storage::FolderLock& HeldLock() {
    static storage::FolderLock lock;
    return lock;
}

}  // namespace

std::string DataDirectory::HoldForWriting(std::chrono::milliseconds wait) {
    const std::string& path = Path();
    if (HeldLock().Covers(path))
        return {};
    storage::LockResult result = storage::LockFolder(path, wait);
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
    if (HeldLock().Held()) {
        storage::LockResult result = storage::LockFolder(path, std::chrono::milliseconds(0));
        if (result.outcome == storage::LockOutcome::Held)
            HeldLock() = std::move(result.lock);
    }
}

static const bool kDataDirectoryReset = (OnProcessReset([] {
                                             DataDirectory::SetPath({});
                                             HeldLock() = storage::FolderLock();
                                         }),
                                         true);

}  // namespace engine
