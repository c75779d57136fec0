#pragma once
/// US spelling, by hunspell's en_US dictionary (Debian's hunspell-en-us): every word of the English
/// pack and every word of its hints.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content/PackSources.h"

namespace tarvel::ContentTools {

/// A hunspell dictionary, loaded once.
class Speller {
public:
    /// The default dictionary: Debian's en_US.
    static constexpr const char* US_DICTIONARY = "/usr/share/hunspell/en_US";

    /// Loads `base`.aff and `base`.dic. Throws std::runtime_error when either cannot be read.
    explicit Speller(const std::string& base = US_DICTIONARY);
    ~Speller();
    Speller(const Speller&) = delete;
    Speller& operator=(const Speller&) = delete;

    /// Whether the dictionary knows `word` as it is written (a capital where a name has one).
    bool Knows(std::u16string_view word) const;

private:
    struct Handle;
    std::unique_ptr<Handle> _handle;
};

/// Every word of `pack` and every word of its hints that the dictionary does not know, one finding
/// for each distinct word, naming its first place.
std::vector<Finding> CheckSpelling(const Scriptable::LanguagePack& pack, const Speller& speller,
                                   const std::string& path);

}  // namespace tarvel::ContentTools
