#pragma once
/// Letter-set operations on texts, random picks, and capitalising a name. Texts are UTF-16 and
/// compared by exact character codes unless a case conversion is named.

#include <string>
#include <vector>

namespace tarvel::Utils {

class StringsOperations {
public:
    /// Every distinct character once, in the order of its first occurrence: "banana" gives "ban".
    static std::u16string RemoveDuplicateChars(const std::u16string& from);
    /// `word` without any character of `chars`, the rest in order: "ae", "abcde" give "bcd".
    static std::u16string RemoveCharsFromWord(const std::u16string& chars, const std::u16string& word);
    /// A uniformly chosen character of `word`; for an empty text logs "EmptyWordExtension" as an
    /// error and returns the character 0.
    static char16_t GetRandomCharFromWord(const std::u16string& word);
    /// A uniformly chosen element. Throws std::out_of_range for an empty list.
    static const std::u16string& GetRandomStringFromList(const std::vector<std::u16string>& list);
    /// The first character upper-cased by the current culture, the rest unchanged. The first
    /// character becomes exactly one character: one whose upper case is longer ("ß", "ŉ") stays as it
    /// is, so "ßtraße" stays "ßtraße". Throws std::invalid_argument ("input cannot be empty") for an
    /// empty text.
    static std::u16string FirstCharToUpper(const std::u16string& input);
};

}  // namespace tarvel::Utils
