#include "game/managers/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/platform/DataDirectory.h"

namespace tarvel::Managers {

std::string GameSettings::Path() {
    return engine::DataDirectory::Path() + "/" + std::string(FILE_NAME);
}

engine::SettingsFile GameSettings::Load() {
    return engine::SettingsFile::Load(Path());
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

namespace {

void SaveOrLog(const engine::SettingsFile& settings) {
    if (const engine::storage::Status saved = settings.Save(); !saved.Ok())
        engine::Log::Error("Settings could not be saved: " + saved.error);
}

}  // namespace

void GameSettings::SaveMute(engine::SettingsFile& settings, bool mute) {
    settings.Set(MUTE, mute);
    SaveOrLog(settings);
}

bool GameSettings::Fullscreen(const engine::SettingsFile& settings) {
    return settings.Flag(FULLSCREEN, false);
}

void GameSettings::SaveFullscreen(engine::SettingsFile& settings, bool fullscreen) {
    settings.Set(FULLSCREEN, fullscreen);
    SaveOrLog(settings);
}

std::optional<engine::WindowPlacement> GameSettings::WindowPlacement(const engine::SettingsFile& settings) {
    const nlohmann::ordered_json* window = settings.Value(WINDOW);
    if (!window || !window->is_object())
        return std::nullopt;
    constexpr long long LIMIT = 1 << 20;  // far beyond any desktop
    const auto whole = [&](const char* key, long long min) -> std::optional<int> {
        const auto found = window->find(key);
        if (found == window->end() || !found->is_number_integer() || found->get<long long>() < min ||
            found->get<long long>() > LIMIT)
            return std::nullopt;
        return static_cast<int>(found->get<long long>());
    };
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
    SaveOrLog(settings);
}

}  // namespace tarvel::Managers
