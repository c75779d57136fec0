#pragma once
/// Reads the player record from the save file, or starts a new one.

#include "engine/core/Weak.h"
#include "game/managers/PlayerSave.h"

namespace tarvel::Managers {

class LoadManager : public engine::Tracked {
public:
    /// The loader, created on first use; lives until the process ends (or its reset).
    static LoadManager& Instance();

    /// The record of the save file. Without a file: a new record and the log line
    /// "Created new playerSave" (no file is made; the first save makes it). A file that is not a
    /// readable record (damaged, cut short, another object) is kept aside as
    /// "PlayerSave.save.damaged-<UTC time>", an error line with the reason is logged, and a new
    /// record starts as above.
    ::PlayerSave Load();

private:
    LoadManager() = default;
};

}  // namespace tarvel::Managers
