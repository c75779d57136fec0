#pragma once
/// The characters' content, read and checked at the start with the rest of the scene's content:
///   Characters/Data/<Name>.json   one playable character each: {"prefab": "<template>",
///                                 "icon": "<picture's resource path>", "levelToUnlock": <level>};
///                                 the file's stem is the character's name. Files in subfolders
///                                 count too; files not ending in ".json" are not characters.
///   Characters/Opponents.json     the opponent templates' names, weakest first: ["Chef", ...].
/// Every template named must have its model, Characters/Models/<template>.glb, and every icon its
/// picture: the icon is a resource path inside the content folder ("Characters/Icons/Cat.png" is
/// content/Characters/Icons/Cat.png), rendered from the character's model by tools/icons. Content
/// that breaks a rule stops the start with a ContentError naming the file, the entry and the rule.

#include <string>
#include <vector>

namespace tarvel::Characters {

/// One character as its Data file gives it.
struct CharacterAsset {
    std::string name;    ///< the file's stem (UTF-8): the character's identity
    std::string prefab;  ///< the name of the character's template
    std::string icon;    ///< the picture's resource path, inside the content folder
    int levelToUnlock = 1;

    bool operator==(const CharacterAsset&) const = default;
};

struct CharacterContent {
    /// The catalogue in the loader's order: by `levelToUnlock`, then by name (code point order), the
    /// order the selector shows its tiles in. Exactly one character has level 1 (the one a new
    /// player starts with); every other needs 2 or more, so that its unlock progress has a span.
    std::vector<CharacterAsset> catalogue;
    /// The opponent templates' names, weakest first; at least one, no repeats.
    std::vector<std::string> opponents;
};

/// The highest `levelToUnlock`: the record's 32-bit experience can reach the first point of the
/// level (5 points a level), 5 × 429496729 = 2147483645.
inline constexpr int MAX_LEVEL_TO_UNLOCK = 429496729;

/// Whether the catalogue's icons must exist. Only the icon maker, which reads the catalogue to make
/// them, leaves them unchecked; their paths are checked either way.
enum class IconFiles { Required, Unchecked };

/// Reads and checks Characters/ under the content root. Throws Scriptable::ContentError.
CharacterContent LoadCharacterContent(const std::string& contentRoot, IconFiles icons = IconFiles::Required);

}  // namespace tarvel::Characters
