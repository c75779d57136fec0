#pragma once
/// A playable character (skin) of the catalogue, and the player's progress toward unlocking one.

#include <string>
#include <utility>

#include "engine/core/Template.h"

namespace tarvel::Characters {

/// One character of the catalogue, as its content file under Characters/Data gives it. Read-only.
class CharacterData {
public:
    CharacterData(std::u16string name, engine::Template prefab, std::string icon, int levelToUnlock)
        : _name(std::move(name)),
          _prefab(std::move(prefab)),
          _icon(std::move(icon)),
          _levelToUnlock(levelToUnlock) {}

    /// The asset's name (its file's stem): the character's identity, also in the player record's
    /// selection and unlock marks, and the name the popups show.
    const std::u16string& Name() const { return _name; }
    /// The template the arena instantiates as the player's character.
    const engine::Template& Prefab() const { return _prefab; }
    /// The picture's resource path ("Characters/Icons/Cat.png"): a 256 by 256 PNG with straight
    /// alpha, transparent around the character, rendered from the character's model. The content
    /// check has found its file.
    const std::string& Icon() const { return _icon; }
    /// The player level from which the character is available.
    int LevelToUnlock() const { return _levelToUnlock; }

private:
    std::u16string _name;
    engine::Template _prefab;
    std::string _icon;
    int _levelToUnlock;
};

/// Unlock progress as two fractions of the way from a new record to the character's level: before
/// the last experience point was won, and now. Not clamped: below 0 or above 1 is possible.
class CharacterProgression {
public:
    CharacterProgression(float prevCharacterProgress, float characterProgress)
        : prev(prevCharacterProgress), current(characterProgress) {}

    float prev;
    float current;
};

}  // namespace tarvel::Characters
