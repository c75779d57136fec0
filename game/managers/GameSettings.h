#pragma once
/// The player's settings: "settings.json" in the data folder, beside the save and never inside its
/// record. The sound's part: "masterVolume", "musicVolume" and "effectsVolume" (0 to 1; 1 unless
/// set) and "mute" (false unless set); the battle's "showCategory"; the window's "fullscreen" (false
/// unless set) and "window", where it stood and how large it was when the game last closed:
/// {"x": 80, "y": 60, "width": 540, "height": 960} (desktop coordinates and window points). Other
/// parts of the game add their keys to the same file.

#include <optional>
#include <string>
#include <string_view>

#include "engine/audio/Audio.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"

namespace tarvel::Managers {

class GameSettings {
public:
    static constexpr std::string_view FILE_NAME = "settings.json";
    static constexpr std::string_view MASTER_VOLUME = "masterVolume";
    static constexpr std::string_view MUSIC_VOLUME = "musicVolume";
    static constexpr std::string_view EFFECTS_VOLUME = "effectsVolume";
    static constexpr std::string_view MUTE = "mute";
    static constexpr std::string_view SHOW_CATEGORY = "showCategory";
    static constexpr std::string_view FULLSCREEN = "fullscreen";
    static constexpr std::string_view WINDOW = "window";

    /// The settings file of the data folder (engine::DataDirectory).
    static std::string Path();
    /// Reads it (see engine::SettingsFile::Load: a damaged file is kept aside).
    static engine::SettingsFile Load();

    /// The volumes the file holds: the effects volume serves the effects and the interface.
    static engine::audio::Levels SoundLevels(const engine::SettingsFile& settings);
    /// Whether the battle shows the word's category above the hint ("showCategory"; false unless set).
    static bool CategoryShown(const engine::SettingsFile& settings);
    /// Sets "mute" in the file and saves it; a failure to save is logged.
    static void SaveMute(engine::SettingsFile& settings, bool mute);
    /// Whether the window fills its display ("fullscreen"; false unless set).
    static bool Fullscreen(const engine::SettingsFile& settings);
    /// Sets "fullscreen" and saves the file; a failure to save is logged. The window follows the
    /// key of the file it runs with, whoever sets it.
    static void SaveFullscreen(engine::SettingsFile& settings, bool fullscreen);
    /// Where the window stood ("window"), when the file holds a whole one: whole numbers, a size of
    /// at least 1 by 1.
    static std::optional<engine::WindowPlacement> WindowPlacement(const engine::SettingsFile& settings);
    /// Sets "window" and saves the file; a failure to save is logged.
    static void SaveWindowPlacement(engine::SettingsFile& settings, const engine::WindowPlacement& placement);
};

}  // namespace tarvel::Managers
