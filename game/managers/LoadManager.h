#pragma once
/// Reads the player record from the save file, or starts a new one.

#include <memory>

#include "game/managers/PlayerSave.h"

namespace tarvel::Managers {

class LoadManager {
public:
    /// The loader, created on first use.
    static LoadManager& Instance();

    /// The record of the save file. Without a file: a new record and the log line
    /// "Created new playerSave" (no file is made; the first save makes it). A file that is not a
    /// readable record (damaged, cut short, another object) is kept aside as
    /// "PlayerSave.save.damaged-<UTC time>", an error line with the reason is logged, and a new
    /// record starts as above.
    ::PlayerSave Load();

    /// Forgets the instance, so that the next `Instance()` starts afresh; for process resets.
    static void ResetForProcess();

private:
    LoadManager() = default;

    static std::unique_ptr<LoadManager> _manager;
};

}  // namespace tarvel::Managers
