#pragma once
/// The one player record of the process and its save file. The first `Instance()` call, whoever
/// makes it, loads the record (or starts a new one); nothing reloads it later. Callers change
/// `PlayerSave` and call `Save()` right after.

#include <string>
#include <string_view>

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

    /// Writes the whole record to the save file, replacing the old file atomically; makes the data
    /// folder again first if it was removed. On success traces {"kind":"save"} and returns true. On
    /// failure (no space, no permission, a folder in the file's place, a record too large) logs an
    /// error line with the reason, keeps the record in memory and returns false; the next call
    /// tries again.
    bool Save();

    /// Why the last `Save()` failed; empty if it succeeded or none was made.
    const std::string& LastSaveError() const { return _lastSaveError; }
    /// The last failure for a player, "Progress not saved: the disk is full" (UTF-8); empty if the
    /// last save succeeded or none was made.
    const std::string& LastSaveNotice() const { return _lastSaveNotice; }
    /// The failure behind the system's error `code` (of storage::Status), as a player reads it:
    /// "Progress not saved: " and the reason ("the disk is full", ...).
    static std::string NoticeFor(int code);
    /// The key of the reason behind `code` among the interface's texts ("save.diskFull", ...), for
    /// the notice on screen in the interface's language.
    static std::string_view ReasonKeyFor(int code);
    /// ReasonKeyFor the last failure; empty if the last save succeeded or none was made.
    std::string_view LastSaveReasonKey() const { return _lastSaveReasonKey; }

    /// The manager if one was made; null before the first `Instance()`.
    static SaveManager* Existing();

private:
    SaveManager() = default;

    std::string _lastSaveError;
    std::string _lastSaveNotice;
    std::string_view _lastSaveReasonKey;
};

}  // namespace tarvel::Managers
