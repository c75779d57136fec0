#include "app/RunSound.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/Audio.h"
#include "game/managers/GameSettings.h"

namespace app {

using tarvel::Managers::GameSettings;

bool MutedByEnvironment() {
    const char* mute = std::getenv("WORD_DUEL_MUTE");
    return mute && std::strcmp(mute, "1") == 0;
}

RunSound::RunSound(const GlobalOptions& options)
    : _settings(GameSettings::Load()), _mutedForRun(options.mute || MutedByEnvironment()) {
    engine::audio::Levels levels = GameSettings::SoundLevels(_settings);
    levels.muted = levels.muted || _mutedForRun;
    engine::audio::Audio::SetLevels(levels);
}

void RunSound::ToggleMute() {
    const bool mute = !engine::audio::Audio::Muted();
    engine::audio::Audio::SetMuted(mute);
    if (_mutedForRun)
        return;
    GameSettings::SaveMute(_settings, mute);
}

}  // namespace app
