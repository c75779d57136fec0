#include "app/OutputGuard.h"

#include <sys/stat.h>

#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/platform/DataDirectory.h"
#include "game/managers/GameSettings.h"
#include "game/managers/SaveManager.h"

namespace app {
namespace {

namespace fs = std::filesystem;

/// Hops through symbolic links before a path counts as a loop (as the kernel's limit).
constexpr int MOST_LINKS = 40;

/// The files of the record in the data folder; each has temporaries "<name>.tmp-..." while it is
/// written and damaged copies "<name>.damaged-..." kept aside. "stats.json" is guarded before it
/// exists, so that no output can take its place.
bool IsRecordName(std::string_view name) {
    const std::string save = tarvel::Managers::SaveManager::PLAYER_SAVE_PATH_POSTFIX.substr(1);
    for (const std::string_view base : {std::string_view(save), tarvel::Managers::GameSettings::FILE_NAME,
                                        std::string_view("stats.json")}) {
        if (!name.starts_with(base))
            continue;
        const std::string_view rest = name.substr(base.size());
        if (rest.empty() || rest.starts_with(".tmp-") || rest.starts_with(".damaged-"))
            return true;
    }
    return false;
}

/// `path` as an open would reach it: absolute, with the links of its folders and at its end followed;
/// the parts that do not exist yet are kept as they are written.
fs::path Resolved(const std::string& path) {
    std::error_code error;
    fs::path at = fs::absolute(path, error);
    for (int hop = 0; hop < MOST_LINKS; ++hop) {
        const fs::path name = at.filename();
        if (name.empty() || name == "." || name == "..")
            return fs::weakly_canonical(at, error);
        fs::path whole = fs::weakly_canonical(at.parent_path(), error) / name;
        if (!fs::is_symlink(fs::symlink_status(whole, error)))
            return whole;
        const fs::path target = fs::read_symlink(whole, error);
        if (error)
            return whole;
        at = target.is_absolute() ? target : whole.parent_path() / target;
    }
    return at;
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

std::string RecordFileRefusal(const std::string& path) {
    const std::string& dataDir = engine::DataDirectory::Path();
    if (path.empty() || path == "-" || dataDir.empty())
        return {};
    std::error_code error;
    const fs::path data = fs::weakly_canonical(dataDir, error);
    const fs::path target = Resolved(path);
    std::string refusal = "it is the player's record file " + target.string() + " in the data folder";
    if (IsRecordName(target.filename().string())) {
        struct stat folder {};
        struct stat dataFolder {};
        if (target.parent_path() == data ||
            (::stat(target.parent_path().c_str(), &folder) == 0 && ::stat(data.c_str(), &dataFolder) == 0 &&
             SameFile(folder, dataFolder)))
            return refusal;
    }
    // A hard link, or the same file reached another way (a bind mount).
    struct stat output {};
    if (::stat(path.c_str(), &output) != 0)
        return {};
    for (fs::directory_iterator entry(data, error), end; !error && entry != end; entry.increment(error)) {
        struct stat record {};
        if (IsRecordName(entry->path().filename().string()) && ::stat(entry->path().c_str(), &record) == 0 &&
            SameFile(output, record))
            return "it is the player's record file " + entry->path().string() + " in the data folder";
    }
    return {};
}

}  // namespace app
