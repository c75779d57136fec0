/*
 * Keeps one player record in memory and carries it between there and the save file. The first
 * Instance call makes the manager and fills PlayerSave through LoadManager; Save writes the record
 * back through PlayerSaveFile. A failed write's error code becomes a log line, an English notice
 * and a text key, which stay readable until a later save succeeds.
 */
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

namespace {

/// A failure as a player reads it: the key of its reason among the interface's texts, and the
/// reason in English.
struct Reason {
    // Both views point at string literals, which last for the whole run, so _lastSaveReasonKey can
    // hold a key without copying it.
    std::string_view key;
    std::string_view english;
};

// Codes with the same meaning for a player share one reason, and a code not listed gets the
// general one, so the notice and the key are not empty after a failure.
Reason ReasonFor(int code) {
    switch (code) {
        case ENOSPC:
        case EDQUOT:
            return {"save.diskFull", "the disk is full"};
        case EACCES:
        case EPERM:
            return {"save.notAllowed", "the game may not write to its data folder"};
        case EROFS:
            return {"save.readOnly", "the disk is read-only"};
        case EISDIR:
            return {"save.folderInPlace", "a folder stands in the save file's place"};
        case ENOENT:
        case ENOTDIR:
            return {"save.folderGone", "the data folder is gone and cannot be made again"};
        case EFBIG:
            return {"save.tooLarge", "the record has grown too large to save"};
        case EIO:
            return {"save.writeFailed", "the disk failed to write"};
        default:
            return {"save.cannotWrite", "the game could not write its save file"};
    }
}

}  // namespace

std::string SaveManager::NoticeFor(int code) {
    return "Progress not saved: " + std::string(ReasonFor(code).english);
}

std::string_view SaveManager::ReasonKeyFor(int code) {
    return ReasonFor(code).key;
}

std::string SaveManager::SavePath() {
    return engine::DataDirectory::Path() + PLAYER_SAVE_PATH_POSTFIX;
}

void SaveManager::PreloadSave() {
    // PlayerSave changes only once Load has returned: code reached during the load sees the record
    // as it was before, and changes it makes there are overwritten here.
    PlayerSave = LoadManager::Instance().Load();
}

bool SaveManager::Save() {
    engine::DataDirectory::MakeAgainIfGone();
    engine::storage::Status written = PlayerSaveFile::Write(SavePath(), PlayerSave);
    if (!written.Ok()) {
        // The error text is moved out here, so the log line below must read _lastSaveError, not
        // written.error. With ENOSPC the notice becomes "Progress not saved: the disk is full" and
        // the key "save.diskFull".
        _lastSaveError = std::move(written.error);
        _lastSaveNotice = NoticeFor(written.code);
        _lastSaveReasonKey = ReasonKeyFor(written.code);
        engine::Log::Error("Save failed, the record stays in memory: " + _lastSaveError);
        return false;
    }
    _lastSaveError.clear();
    _lastSaveNotice.clear();
    _lastSaveReasonKey = {};
    engine::Trace::Write("save");
    return true;
}

}  // namespace tarvel::Managers
