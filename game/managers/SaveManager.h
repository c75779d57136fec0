#pragma once
/// The one player record of the process and its save file. The first `Instance()` call, whoever
/// makes it, loads the record (or starts a new one); nothing reloads it later. Callers change
/// `PlayerSave` and call `Save()` right after.

#include <string>

#include "engine/core/Weak.h"
#include "game/managers/PlayerSave.h"

namespace tarvel::Managers {

class SaveManager : public engine::Tracked {
public:
    /// Appended to the data directory path to make the save file's path.
    static inline const std::string PLAYER_SAVE_PATH_POSTFIX = "/PlayerSave.save";

    /// The manager, created and loaded on first use; lives until the process ends (or the next
    /// process-state reset).
    static SaveManager& Instance();

    /// The data directory path followed by `PLAYER_SAVE_PATH_POSTFIX`.
    static std::string SavePath();

    /// The record in memory; every part of the game reads and changes it here.
    ::PlayerSave PlayerSave;

    /// `PlayerSave` = `LoadManager::Instance().Load()`.
    void PreloadSave();

    /// Writes the whole record to the save file, replacing the old file atomically. On success
    /// traces {"kind":"save"} and returns true. On failure (no space, no permission, the folder
    /// gone) logs an error line with the reason, keeps the record in memory and returns false;
    /// the next call tries again.
    bool Save();

    /// Why the last `Save()` failed; empty if it succeeded or none was made.
    const std::string& LastSaveError() const { return _lastSaveError; }

private:
    SaveManager() = default;

    std::string _lastSaveError;
};

}  // namespace tarvel::Managers
