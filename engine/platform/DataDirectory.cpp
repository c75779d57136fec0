#include "engine/platform/DataDirectory.h"

#include <SDL.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "engine/core/ProcessState.h"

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

static const bool kDataDirectoryReset = (OnProcessReset([] { DataDirectory::SetPath({}); }), true);

}  // namespace engine
