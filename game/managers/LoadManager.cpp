#include "game/managers/LoadManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "game/managers/PlayerSaveFile.h"
#include "game/managers/SaveManager.h"

namespace tarvel::Managers {
namespace {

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
        if (std::optional<std::string> aside = engine::storage::KeepAside(path, moveError))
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
