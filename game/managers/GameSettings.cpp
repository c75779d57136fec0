/*
 * Turns the entries of one JSON file into typed values with defaults, and writes changes back. The
 * readers take a settings object and keep nothing, so they work on Current or on a separately
 * loaded copy. Change edits the process's copy, saves it and tells the listeners, while the saving
 * methods for mute, fullscreen and window edit the object they are given and raise no event. The
 * copy, the run's mute flag and the event share one state, which a process reset empties.
 */
#include "game/managers/GameSettings.h"

#include <memory>
#include <optional>

#include "engine/core/Log.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Trace.h"
#include "engine/platform/DataDirectory.h"

namespace tarvel::Managers {
namespace {

struct State {
    std::optional<engine::SettingsFile> current;
    bool mutedForRun = false;
    engine::Event<std::string_view> changed;
};

State& TheState() {
    static State state;
    // The comma expression registers the reset once, on the first call. The reset empties the
    // members but keeps the object, so a reference from OnChanged stays valid while one from
    // Current lapses.
    static const bool resets = (engine::OnProcessReset([] {
                                    state.current.reset();
                                    state.mutedForRun = false;
                                    state.changed.Clear();
                                }),
                                true);
    (void)resets;
    return state;
}

// A failed save leaves the new value in memory: the run goes on with it, and a later save of the
// same object tries again to write it.
void SaveLogged(const engine::SettingsFile& settings) {
    if (const engine::storage::Status saved = settings.Save(); !saved.Ok())
        engine::Log::Error("Settings could not be saved: " + saved.error);
}

}  // namespace

std::string GameSettings::Path() {
    return engine::DataDirectory::Path() + "/" + std::string(FILE_NAME);
}

engine::SettingsFile GameSettings::Load() {
    return engine::SettingsFile::Load(Path());
}

engine::SettingsFile& GameSettings::Current() {
    State& state = TheState();
    if (!state.current)
        state.current = Load();
    return *state.current;
}

void GameSettings::Change(std::string_view key, const nlohmann::ordered_json& value) {
    engine::SettingsFile& settings = Current();
    settings.Set(key, value);
    SaveLogged(settings);
    engine::Trace::Write("setting", {{"key", key}, {"value", value}});
    // Raised last, so that a listener reading Current finds the new value; it is raised even when
    // the save failed or the value is the same as before.
    TheState().changed.Invoke(key);
}

engine::Event<std::string_view>& GameSettings::OnChanged() {
    return TheState().changed;
}

engine::audio::Levels GameSettings::SoundLevels(const engine::SettingsFile& settings) {
    engine::audio::Levels levels;
    levels.master = static_cast<float>(settings.Number(MASTER_VOLUME, 1, 0, 1));
    levels.music = static_cast<float>(settings.Number(MUSIC_VOLUME, 1, 0, 1));
    levels.effects = static_cast<float>(settings.Number(EFFECTS_VOLUME, 1, 0, 1));
    levels.interface = levels.effects;
    levels.muted = settings.Flag(MUTE, false);
    return levels;
}

bool GameSettings::CategoryShown(const engine::SettingsFile& settings) {
    return settings.Flag(SHOW_CATEGORY, false);
}

bool GameSettings::TypeAhead(const engine::SettingsFile& settings) {
    return settings.Flag(TYPE_AHEAD, false);
}

bool GameSettings::HapticsOn(const engine::SettingsFile& settings) {
    return settings.Flag(HAPTICS, true);
}

Scriptable::LanguagePack::Languages GameSettings::WordLanguage(const engine::SettingsFile& settings) {
    // The match is exact: "russian" or an unknown name gives English.
    return settings.Text(WORD_LANGUAGE, "English") == "Russian"
               ? Scriptable::LanguagePack::Languages::Russian
               : Scriptable::LanguagePack::Languages::English;
}

Scriptable::InterfaceLanguage GameSettings::InterfaceLanguage(const engine::SettingsFile& settings) {
    return settings.Text(INTERFACE_LANGUAGE, "English") == "Russian" ? Scriptable::InterfaceLanguage::Russian
                                                                     : Scriptable::InterfaceLanguage::English;
}

bool GameSettings::ReducedMotion(const engine::SettingsFile& settings) {
    return settings.Flag(REDUCED_MOTION, false);
}

bool GameSettings::Fullscreen(const engine::SettingsFile& settings) {
    return settings.Flag(FULLSCREEN, false);
}

bool GameSettings::ResultExtras(const engine::SettingsFile& settings) {
    return settings.Flag(RESULT_EXTRAS, false);
}

std::string_view GameSettings::LanguageName(Scriptable::LanguagePack::Languages language) {
    return language == Scriptable::LanguagePack::Languages::Russian ? "Russian" : "English";
}

void GameSettings::SaveMute(engine::SettingsFile& settings, bool mute) {
    settings.Set(MUTE, mute);
    SaveLogged(settings);
}

void GameSettings::SetMutedForRun(bool muted) {
    TheState().mutedForRun = muted;
}

bool GameSettings::MutedForRun() {
    return TheState().mutedForRun;
}

void GameSettings::ApplySoundLevels() {
    engine::audio::Levels levels = SoundLevels(Current());
    // The run's flag is joined to a copy of the levels, so muting one run does not reach the file.
    // SetMutedForRun only stores the flag; this method must run afterwards for it to be heard.
    levels.muted = levels.muted || MutedForRun();
    engine::audio::Audio::SetLevels(levels);
}

void GameSettings::SaveFullscreen(engine::SettingsFile& settings, bool fullscreen) {
    settings.Set(FULLSCREEN, fullscreen);
    SaveLogged(settings);
}

std::optional<engine::WindowPlacement> GameSettings::WindowPlacement(const engine::SettingsFile& settings) {
    const nlohmann::ordered_json* window = settings.Value(WINDOW);
    if (!window || !window->is_object())
        return std::nullopt;
    constexpr long long LIMIT = 1 << 20;  // far beyond any desktop
    // Gives nothing for a missing key, a number written with a fraction such as 540.0, or one out
    // of range. The limit, 1048576, also keeps the cast to int lossless.
    const auto whole = [&](const char* key, long long min) -> std::optional<int> {
        const auto found = window->find(key);
        if (found == window->end() || !found->is_number_integer() || found->get<long long>() < min ||
            found->get<long long>() > LIMIT)
            return std::nullopt;
        return static_cast<int>(found->get<long long>());
    };
    // Positions may be negative, as on a monitor left of the main one: an x of -1920 passes, while
    // a width of 0 fails and drops the whole placement.
    const auto x = whole("x", -LIMIT), y = whole("y", -LIMIT);
    const auto width = whole("width", 1), height = whole("height", 1);
    if (!x || !y || !width || !height)
        return std::nullopt;
    return engine::WindowPlacement{{*x, *y}, {*width, *height}};
}

void GameSettings::SaveWindowPlacement(engine::SettingsFile& settings,
                                       const engine::WindowPlacement& placement) {
    settings.Set(WINDOW, {{"x", placement.position.x},
                          {"y", placement.position.y},
                          {"width", placement.size.x},
                          {"height", placement.size.y}});
    SaveLogged(settings);
}

}  // namespace tarvel::Managers
