#pragma once
/// The player's settings: "settings.json" in the data folder, beside the save and never inside its
/// record. The sound's part: "masterVolume", "musicVolume" and "effectsVolume" (0 to 1; 1 unless
/// set) and "mute" (false unless set); the battle's "showCategory". Other parts of the game add their keys to
/// the same file.

#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/platform/Settings.h"

namespace tarvel::Managers {

class GameSettings {
public:
    static constexpr std::string_view FILE_NAME = "settings.json";
    static constexpr std::string_view MASTER_VOLUME = "masterVolume";
    static constexpr std::string_view MUSIC_VOLUME = "musicVolume";
    static constexpr std::string_view EFFECTS_VOLUME = "effectsVolume";
    static constexpr std::string_view MUTE = "mute";
    static constexpr std::string_view SHOW_CATEGORY = "showCategory";
    static constexpr std::string_view RESULT_EXTRAS = "resultExtras";

    /// The settings file of the data folder (engine::DataDirectory).
    static std::string Path();
    /// Reads it (see engine::SettingsFile::Load: a damaged file is kept aside).
    static engine::SettingsFile Load();

    /// The volumes the file holds: the effects volume serves the effects and the interface.
    static engine::audio::Levels SoundLevels(const engine::SettingsFile& settings);
    /// Whether the battle shows the word's category above the hint ("showCategory"; false unless set).
    static bool CategoryShown(const engine::SettingsFile& settings);
    /// Whether the result popup past the last character shows the level and the win streak
    /// ("resultExtras"; false unless set: the popup shrinks to its title and buttons).
    static bool ResultExtrasShown(const engine::SettingsFile& settings);
    /// Sets "mute" in the file and saves it; a failure to save is logged.
    static void SaveMute(engine::SettingsFile& settings, bool mute);
};

}  // namespace tarvel::Managers
