#pragma once
/// The character catalogue and its unlock rules. The catalogue is read once, on the first read of
/// `CharacterDataList`, and kept unchanged until the process ends (or its reset); every query reads
/// the player record (`SaveManager::Instance().PlayerSave`) afresh, so new experience and unlock
/// marks count at once.
///
/// Where the catalogue comes from: the scene hands over its checked content (`CharacterContent`,
/// loaded with the rest of the scene's content) and how to make a template from its name, with
/// `Use`, when it is built. Reading the catalogue before that is a programming error.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Template.h"
#include "game/characters/CharacterContent.h"
#include "game/characters/CharacterData.h"

namespace tarvel::Characters {

/// A character of the catalogue; shared, so that what a screen holds stays valid.
using CharacterDataPtr = std::shared_ptr<const CharacterData>;

/// Makes the template of a character or opponent from its name.
using TemplateResolver = std::function<engine::Template(const std::string& name)>;

class CharacterUtils {
public:
    /// The catalogue's source from now on: the assets in loader order, their templates made by
    /// `resolve`. A catalogue already read stays as it was (it is kept for the process).
    static void Use(std::vector<CharacterAsset> catalogue, TemplateResolver resolve);

    /// The catalogue, in loader order (by unlock level, then name); filled by
    /// `GetAllCharactersData` on the first read and kept until the process reset.
    static const std::vector<CharacterDataPtr>& CharacterDataList();
    /// A new list of new characters from the source, in loader order; only `CharacterDataList`
    /// keeps one.
    static std::vector<CharacterDataPtr> GetAllCharactersData();

    /// The first character whose name is exactly `characterName` (case-sensitive); none for a null
    /// name or no match.
    static CharacterDataPtr GetCharacterDataByName(const std::optional<std::u16string>& characterName);
    /// True while the player's level is below the character's unlock level.
    static bool IsCharacterLocked(const CharacterData& data);
    /// The character the player is heading for next: among those whose unlock notice is not marked
    /// as shown, by unlock level (catalogue order among equals), the first whose level is at least
    /// the player's. So a character whose level the player has just reached stays the closest
    /// until its notice is marked as shown, while `IsCharacterLocked` already says it is not. None
    /// if every character is marked or below the player's level.
    static CharacterDataPtr GetClosestLockedCharacter();
    /// The progress toward the character from a new record (5 points) to the first point of its
    /// level, D = 5 × level − 5 points: `current` = (exp − 5) / D, `prev` = (exp − 6) / D. The
    /// numerators and D are 32-bit integers (wrapping), divided as 32-bit floats; not clamped.
    static CharacterProgression GetCharacterProgress(const CharacterData& characterData);
};

}  // namespace tarvel::Characters
