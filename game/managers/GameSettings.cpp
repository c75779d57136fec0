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

bool GameSettings::ResultExtrasShown(const engine::SettingsFile& settings) {
    return settings.Flag(RESULT_EXTRAS, false);
}

void GameSettings::SaveMute(engine::SettingsFile& settings, bool mute) {
    settings.Set(MUTE, mute);
    if (const engine::storage::Status saved = settings.Save(); !saved.Ok())
        engine::Log::Error("Settings could not be saved: " + saved.error);
}

}  // namespace tarvel::Managers
