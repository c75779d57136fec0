#pragma once
/// The interface's texts: content/Texts/English.json and Russian.json, one JSON object each, of the
/// same keys, each naming one text the game sets on screen:
///   {"menu.play": "Play", "panel.level": "Level {level}", ...}
/// A text may hold named fields in braces ("{level}"), filled when it is shown; both languages give
/// each text the same fields. Every key the game shows (TextKeys) must be in both files, and no
/// other: a key one file lacks stops the start with "FILE: KEY: RULE". Words, hints, opponent names,
/// the default player name and every log and trace line stay as they are in any language.
///
/// The game reads its texts through `Texts`, in the interface language in force; changing it raises
/// `Texts::OnLanguageChanged`, so that what is on screen follows at once.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Event.h"

namespace tarvel::Scriptable {

/// The languages of the interface, in the names settings.json uses ("English", "Russian").
enum class InterfaceLanguage { English, Russian };

/// "English" or "Russian".
std::string_view InterfaceLanguageName(InterfaceLanguage language);

/// Both languages' texts, read and checked.
class TextBook {
public:
    /// Reads Texts/English.json and Texts/Russian.json below `contentRoot`. Throws ContentError
    /// naming the file, the key and the rule: a file that is not an object of texts, a key the game
    /// does not know, a key missing from a file, an empty text, or fields in braces that differ
    /// between the languages.
    static TextBook Load(const std::string& contentRoot);

    /// The text of `key` in `language`; `key` must be one of TextKeys (a programming error else).
    const std::u16string& Get(InterfaceLanguage language, std::string_view key) const;

private:
    std::map<std::string, std::u16string, std::less<>> _texts[2];
};

/// Every key the game shows.
const std::vector<std::string>& TextKeys();

/// The texts in force for the whole process.
class Texts {
public:
    /// Makes `book` the texts the game shows (until the process resets).
    static void Use(std::shared_ptr<const TextBook> book);
    /// Sets the interface language; raises OnLanguageChanged when it changes.
    static void SetLanguage(InterfaceLanguage language);
    static InterfaceLanguage Language();

    /// The text of `key` in the interface language. A book must be in use (a programming error
    /// else).
    static std::u16string Get(std::string_view key);
    /// The same with its fields filled: Format("panel.level", {{"level", u"3"}}) is "Level 3".
    static std::u16string Format(std::string_view key,
                                 const std::vector<std::pair<std::string, std::u16string>>& fields);

    /// Raised after the interface language changed; subscribe with engine::Bind.
    static engine::Event<>& OnLanguageChanged();
};

}  // namespace tarvel::Scriptable
