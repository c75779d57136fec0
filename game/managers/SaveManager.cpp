#include "game/managers/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"
#include "game/managers/LoadManager.h"
#include "game/managers/PlayerSaveFile.h"

namespace tarvel::Managers {

std::unique_ptr<SaveManager> SaveManager::_manager;

SaveManager& SaveManager::Instance() {
    if (!_manager) {
        // Stored before loading, so that code reached from the load finds the manager.
        _manager.reset(new SaveManager());
        _manager->PreloadSave();
    }
    return *_manager;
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
        _lastSaveError = std::move(written.error);
        engine::Log::Error("Save failed, the record stays in memory: " + _lastSaveError);
        return false;
    }
    _lastSaveError.clear();
    engine::Trace::Write("save");
    return true;
}

void SaveManager::ResetForProcess() {
    _manager.reset();
}

static const bool kSaveManagerReset = (engine::OnProcessReset([] { SaveManager::ResetForProcess(); }), true);

}  // namespace tarvel::Managers
