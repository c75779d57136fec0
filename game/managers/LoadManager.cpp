#include "game/managers/LoadManager.h"

#include <ctime>

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"

namespace tarvel::Managers {
namespace {

/// "20261223T101500Z": the UTC time, for names of kept-aside files.
std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

/// Moves the unreadable file out of the way under a name no other file has; returns the new path,
/// or nothing with `error` set.
std::optional<std::string> KeepAside(const std::string& path, std::string& error) {
    const std::string base = path + ".damaged-" + UtcStamp();
    for (int attempt = 1; attempt <= 100; ++attempt) {
        const std::string aside = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        engine::storage::Status moved = engine::storage::MoveWithoutReplacing(path, aside);
        if (moved.Ok())
            return aside;
        error = std::move(moved.error);
        if (!engine::storage::Exists(aside))
            break;  // a failure other than the name being taken
    }
    return std::nullopt;
}

using Registry = engine::Registration<LoadManager, engine::RegistrationRule::FirstWins>;

}  // namespace

LoadManager& LoadManager::Instance() {
    return Registry::GetOrMake([] { return std::unique_ptr<LoadManager>(new LoadManager()); });
}

::PlayerSave LoadManager::Load() {
    const std::string path = SaveManager::SavePath();
    // Saves killed halfway leave their temporary files; no one else will ever finish or need them.
    engine::storage::RemoveOrphanedTemporaries(path);
    PlayerSaveFile::ReadResult read = PlayerSaveFile::Read(path);
    if (read.outcome == PlayerSaveFile::Outcome::Read)
        return std::move(read.save);
    if (read.outcome == PlayerSaveFile::Outcome::Unreadable) {
        // Some reasons begin with the path ("PATH is not a regular file but a FIFO"): named once.
        const std::string reason =
            read.error.starts_with(path + " ") ? "it" + read.error.substr(path.size()) : read.error;
        // Never lose a record the player might want back: keep the file beside the new one.
        std::string moveError;
        if (std::optional<std::string> aside = KeepAside(path, moveError))
            engine::Log::Error("Save file " + path + " is unreadable (" + reason + "); kept aside as " +
                               *aside);
        else
            engine::Log::Error("Save file " + path + " is unreadable (" + reason +
                               ") and could not be kept aside: " + moveError);
    }
    engine::Log::Info("Created new playerSave");
    return ::PlayerSave();
}

}  // namespace tarvel::Managers
