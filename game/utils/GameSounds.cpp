/*
 * Hands each named cue to the audio engine, filling in only what differs from a default cue: the
 * pan and side, or the pitch step.
 */
#include "game/utils/GameSounds.h"

#include "engine/audio/Audio.h"

namespace tarvel::Utils {

void PlaySound(std::string_view name) {
    engine::audio::Audio::Play(name);
}

void PlaySoundAt(std::string_view name, Side side) {
    engine::audio::Cue cue;
    cue.pan = side == Side::Player ? -SIDE_PAN : SIDE_PAN;
    cue.side = SideName(side);
    engine::audio::Audio::Play(name, cue);
}

void PlaySoundStep(std::string_view name, int step) {
    engine::audio::Cue cue;
    cue.pitchStep = step;
    engine::audio::Audio::Play(name, cue);
}

}  // namespace tarvel::Utils
