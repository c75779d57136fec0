/*
 * Decides once, at construction, whether the run is muted from outside, and tells GameSettings so
 * before the levels are applied. A toggle flips the audio's current state, not the saved one.
 */
#include "app/RunSound.h"

#include <cstdlib>
#include <cstring>

#include "engine/audio/Audio.h"
#include "game/managers/GameSettings.h"

namespace app {

using tarvel::Managers::GameSettings;

bool MutedByEnvironment() {
    const char* mute = std::getenv("WORD_DUEL_MUTE");
    // Only the exact text "1" mutes; "0", "true" or an unset variable do not.
    return mute && std::strcmp(mute, "1") == 0;
}

RunSound::RunSound(const GlobalOptions& options) : _mutedForRun(options.mute || MutedByEnvironment()) {
    GameSettings::SetMutedForRun(_mutedForRun);
    GameSettings::ApplySoundLevels();
}

const engine::SettingsFile& RunSound::Settings() const {
    return GameSettings::Current();
}

engine::SettingsFile& RunSound::Settings() {
    return GameSettings::Current();
}

void RunSound::ToggleMute() {
    const bool mute = !engine::audio::Audio::Muted();
    engine::audio::Audio::SetMuted(mute);
    if (_mutedForRun)
        return;
    GameSettings::Change(GameSettings::MUTE, mute);
}

}  // namespace app
