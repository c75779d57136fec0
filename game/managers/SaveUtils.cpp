/*
 * Changes the player record, or removes its file, on demand. The points and word operations edit
 * the record held by SaveManager and save it at once, while deletion works on the file alone.
 */
#include "game/managers/SaveUtils.h"

#include "engine/core/Log.h"
#include "engine/platform/Storage.h"
#include "game/managers/SaveManager.h"

namespace tarvel::Utils {
namespace {

void AddPoints(int points) {
    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    saves.PlayerSave.AddPlayerExp(points);
    saves.Save();
}

}  // namespace

bool SaveUtils::DeleteSave() {
    const std::string path = Managers::SaveManager::SavePath();
    // A missing file counts as success, since there is nothing left to delete.
    if (!engine::storage::Exists(path))
        return true;
    engine::storage::Status deleted = engine::storage::Delete(path);
    if (deleted.Ok())
        engine::Log::Info("Save cleared");
    else
        engine::Log::Error("Save not cleared: " + deleted.error);
    return deleted.Ok();
}

bool SaveUtils::ClearSave() {
    const bool deleted = DeleteSave();
    // Called for its first-use load, so the delete has to come first or the old record would be
    // read back. A manager that already exists keeps its record, and its next save writes the file
    // again.
    Managers::SaveManager::Instance();
    return deleted;
}

void SaveUtils::AddExp() {
    AddPoints(1);
}

void SaveUtils::AddLevel() {
    AddPoints(5);
}

void SaveUtils::Add5Levels() {
    AddPoints(25);
}

void SaveUtils::ClearCompletedWords() {
    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    saves.PlayerSave.CompletedWords.clear();
    saves.Save();
}

}  // namespace tarvel::Utils
