/*
 * Supplies the version string and, through the environment variable WORD_DUEL_CONTENT, points the
 * process at the content installed beside its binary, so it has to run before anything reads that
 * variable.
 */
#include "app/Installation.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace app {

const char* const VERSION = WORD_DUEL_VERSION;

void FindInstalledContent(const char* argv0) {
    if (const char* named = std::getenv("WORD_DUEL_CONTENT"); named && *named)
        return;
    namespace fs = std::filesystem;
    std::error_code error;
    fs::path binary = fs::read_symlink("/proc/self/exe", error);
    if (error)
        binary = fs::absolute(argv0, error);
    // Still set only if both ways of locating the binary failed.
    if (error)
        return;
    // PREFIX/bin/word-duel -> PREFIX/share/word-duel/content (as the build's install lays it out)
    const fs::path content = (binary.parent_path() / WORD_DUEL_CONTENT_FROM_BINARY).lexically_normal();
    if (fs::is_directory(content, error))
        setenv("WORD_DUEL_CONTENT", content.c_str(), 0);
}

}  // namespace app
