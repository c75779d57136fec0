#pragma once
/// The player's settings: "settings.json" in the data folder, beside the save and never inside its
/// record. The sound's part: "masterVolume", "musicVolume" and "effectsVolume" (0 to 1; 1 unless
/// set) and "mute" (false unless set); "haptics" (true unless set: a controller rumbles);
/// "wordLanguage" and "interfaceLanguage" ("English" or "Russian"; English unless set);
/// "reducedMotion" (false unless set); "fullscreen" (false unless set); "resultExtras" (false unless
/// set); the battle's "showCategory" and "typeAhead" (false unless set); "window", where the window
/// stood and how large it was when the game last closed: {"x": 80, "y": 60, "width": 540,
/// "height": 960} (desktop coordinates and window points). Other parts of the game add their keys
/// to the same file; keys the game does not know are kept.
///
/// The process keeps one copy of the file (Current), read at its first use; the settings screen
/// changes it through Change, which saves at once and tells OnChanged.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Event.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Window.h"
#include "game/scriptable/LanguagePack.h"
#include "game/scriptable/Texts.h"

namespace tarvel::Managers {

class GameSettings {
public:
    static constexpr std::string_view FILE_NAME = "settings.json";
    static constexpr std::string_view MASTER_VOLUME = "masterVolume";
    static constexpr std::string_view MUSIC_VOLUME = "musicVolume";
    static constexpr std::string_view EFFECTS_VOLUME = "effectsVolume";
    static constexpr std::string_view MUTE = "mute";
    static constexpr std::string_view SHOW_CATEGORY = "showCategory";
    static constexpr std::string_view TYPE_AHEAD = "typeAhead";
    static constexpr std::string_view HAPTICS = "haptics";
    static constexpr std::string_view WORD_LANGUAGE = "wordLanguage";
    static constexpr std::string_view INTERFACE_LANGUAGE = "interfaceLanguage";
    static constexpr std::string_view REDUCED_MOTION = "reducedMotion";
    static constexpr std::string_view FULLSCREEN = "fullscreen";
    static constexpr std::string_view RESULT_EXTRAS = "resultExtras";
    static constexpr std::string_view WINDOW = "window";

    /// The settings file of the data folder (engine::DataDirectory).
    static std::string Path();
    /// Reads it (see engine::SettingsFile::Load: a damaged file is kept aside).
    static engine::SettingsFile Load();

    /// The process's copy of the file, read (Load) at the first call after a process reset.
    static engine::SettingsFile& Current();
    /// Sets `key` in Current to `value` and saves the file (a failure to save is logged); then
    /// traces {"kind":"setting","key":...,"value":...} and raises OnChanged with the key.
    static void Change(std::string_view key, const nlohmann::ordered_json& value);
    /// Raised after Change, with the key changed.
    static engine::Event<std::string_view>& OnChanged();

    /// The volumes the file holds: the effects volume serves the effects and the interface.
    static engine::audio::Levels SoundLevels(const engine::SettingsFile& settings);
    /// Whether the battle shows the word's category above the hint ("showCategory"; false unless set).
    static bool CategoryShown(const engine::SettingsFile& settings);
    /// Whether a letter typed on the physical keyboard during the player's lock after a hit waits
    /// for the keys to open ("typeAhead"; false unless set).
    static bool TypeAhead(const engine::SettingsFile& settings);
    /// "haptics": true unless set.
    static bool HapticsOn(const engine::SettingsFile& settings);
    /// "wordLanguage": English unless set to "Russian".
    static Scriptable::LanguagePack::Languages WordLanguage(const engine::SettingsFile& settings);
    /// "interfaceLanguage": English unless set to "Russian".
    static Scriptable::InterfaceLanguage InterfaceLanguage(const engine::SettingsFile& settings);
    /// "reducedMotion": false unless set.
    static bool ReducedMotion(const engine::SettingsFile& settings);
    /// "fullscreen": false unless set.
    static bool Fullscreen(const engine::SettingsFile& settings);
    /// "resultExtras": false unless set.
    static bool ResultExtras(const engine::SettingsFile& settings);
    /// The name a language has in the file: "English" or "Russian".
    static std::string_view LanguageName(Scriptable::LanguagePack::Languages language);

    /// Sets "mute" in the file and saves it; a failure to save is logged.
    static void SaveMute(engine::SettingsFile& settings, bool mute);

    /// Whether this run plays without sound whatever the file says (`--mute`, WORD_DUEL_MUTE=1).
    static void SetMutedForRun(bool muted);
    static bool MutedForRun();
    /// Sets the audio's volumes from Current, muted too while the run is muted.
    static void ApplySoundLevels();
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
