#pragma once
/// The game's cues: a sound of content/Audio/Sounds.json played by its name (see SoundContent.h).
/// A cue tied to a side (a ring, a base, a character) is panned to that side of the arena and
/// traced with it ("side":"Player" or "Enemy").

#include <string_view>

#include "game/managers/Turn.h"

namespace tarvel::Utils {

/// How far a side's cues lean: the player's base stands on the left, the opponent's on the right.
inline constexpr float SIDE_PAN = 0.6f;

/// Plays the sound `name`, in the middle.
void PlaySound(std::string_view name);
/// Plays the sound `name` on `side`'s side of the arena.
void PlaySoundAt(std::string_view name, Managers::Turn side);
/// Plays the sound `name` at pitch step `step` (0 first), in the middle.
void PlaySoundStep(std::string_view name, int step);

}  // namespace tarvel::Utils
