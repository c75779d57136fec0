#include "game/managers/SaveManager.h"

#include <cerrno>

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

SaveManager* SaveManager::Existing() {
    return Registry::Get();
}

std::string SaveManager::NoticeFor(int code) {
    const char* reason = "the game could not write its save file";
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            reason = "the disk is full";
            break;
        case EACCES:
        case EPERM:
            reason = "the game may not write to its data folder";
            break;
        case EROFS:
            reason = "the disk is read-only";
            break;
        case EISDIR:
            reason = "a folder stands in the save file's place";
            break;
        case ENOENT:
        case ENOTDIR:
            reason = "the data folder is gone and cannot be made again";
            break;
        case EFBIG:
            reason = "the record has grown too large to save";
            break;
        case EIO:
            reason = "the disk failed to write";
            break;
        default:
            break;
    }
    return std::string("Progress not saved: ") + reason;
}

std::string SaveManager::SavePath() {
    return engine::DataDirectory::Path() + PLAYER_SAVE_PATH_POSTFIX;
}

void SaveManager::PreloadSave() {
    PlayerSave = LoadManager::Instance().Load();
}

bool SaveManager::Save() {
    engine::DataDirectory::MakeAgainIfGone();
    engine::storage::Status written = PlayerSaveFile::Write(SavePath(), PlayerSave);
    if (!written.Ok()) {
        _lastSaveError = std::move(written.error);
        _lastSaveNotice = NoticeFor(written.code);
        engine::Log::Error("Save failed, the record stays in memory: " + _lastSaveError);
        return false;
    }
    _lastSaveError.clear();
    _lastSaveNotice.clear();
    engine::Trace::Write("save");
    return true;
}

}  // namespace tarvel::Managers
