/*
 * Creates the manager on first use, fills its record through `LoadManager` and writes it back
 * through `PlayerSaveFile`. Loading and saving both work on the same `PlayerSave` member, so a
 * save writes whatever callers have changed in it since.
 */
#include "game/managers/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/core/Registration.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"
#include "game/managers/LoadManager.h"
#include "game/managers/PlayerSaveFile.h"

namespace tarvel::Managers {
namespace {

using Registry = engine::Registration<SaveManager, engine::RegistrationRule::FirstWins>;

}  // namespace

SaveManager& SaveManager::Instance() {
    return Registry::GetOrMake([] {
        std::unique_ptr<SaveManager> manager(new SaveManager());
        // Registered before loading, so that code reached from the load finds the manager.
        Registry::Offer(*manager);
        manager->PreloadSave();
        return manager;
    });
}

std::string SaveManager::SavePath() {
    return engine::DataDirectory::Path() + PLAYER_SAVE_PATH_POSTFIX;
}

void SaveManager::PreloadSave() {
    PlayerSave = LoadManager::Instance().Load();
}

bool SaveManager::Save() {
    engine::storage::Status written = PlayerSaveFile::Write(SavePath(), PlayerSave);
    if (!written.Ok()) {
        // The reason is moved into the member first and the log line reads it from there;
        // `written.error` must not be used after this.
        _lastSaveError = std::move(written.error);
        engine::Log::Error("Save failed, the record stays in memory: " + _lastSaveError);
        return false;
    }
    // Drops the reason of an earlier failure, so that `LastSaveError` speaks of the latest call
    // only.
    _lastSaveError.clear();
    engine::Trace::Write("save");
    return true;
}

}  // namespace tarvel::Managers
