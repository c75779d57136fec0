#pragma once
/// The game's cues: a sound of content/Audio/Sounds.json played by its name (see SoundContent.h).
/// A cue tied to a side (a ring, a base, a character) is panned to that side of the arena and
/// traced with it ("side":"Player" or "Enemy").

#include <string_view>

namespace tarvel::Utils {

/// The two sides of the arena a cue can belong to: the player's and the opponent's.
enum class Side { Player, Enemy };

/// "Player" or "Enemy", as the trace names a side.
inline const char* SideName(Side side) {
    return side == Side::Player ? "Player" : "Enemy";
}

/// How far a side's cues lean: the player's base stands on the left, the opponent's on the right.
inline constexpr float SIDE_PAN = 0.6f;

/// Plays the sound `name`, in the middle.
void PlaySound(std::string_view name);
/// Plays the sound `name` on `side`'s side of the arena.
void PlaySoundAt(std::string_view name, Side side);
/// Plays the sound `name` at pitch step `step` (0 first), in the middle.
void PlaySoundStep(std::string_view name, int step);

}  // namespace tarvel::Utils
