#pragma once
/// The sound of one run of the game: the volumes of the settings file (GameSettings::Current),
/// muted for this run alone by `--mute` or WORD_DUEL_MUTE=1 (which write nothing).

#include "app/Commands.h"
#include "engine/platform/Settings.h"

namespace app {

class RunSound {
public:
    /// Reads the settings file of the data folder and sets the audio's volumes from it.
    explicit RunSound(const GlobalOptions& options);

    /// Ctrl+M: mutes or unmutes. The setting is saved, unless this run was muted from the command
    /// line or the environment: then only this run changes.
    void ToggleMute();

    /// The settings file of this run (GameSettings::Current), for the run's other settings to read,
    /// and to change and save (the window's).
    const engine::SettingsFile& Settings() const;
    engine::SettingsFile& Settings();

private:
    bool _mutedForRun = false;
};

/// Whether WORD_DUEL_MUTE asks for a run without sound ("1").
bool MutedByEnvironment();

}  // namespace app
