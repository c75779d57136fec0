/*
 * Looks up a pack's words, and the words of its hints, in a hunspell dictionary and turns the
 * unknown ones into findings. The Speller owns the dictionary from construction to destruction;
 * CheckSpelling only queries it.
 */
#include "tools/content/Spelling.h"

#include <hunspell.h>

#include <fstream>
#include <set>
#include <stdexcept>

#include "engine/core/Excerpt.h"
#include "engine/platform/Text.h"

namespace tarvel::ContentTools {

// Defined here so that the header needs no hunspell type.
struct Speller::Handle {
    Hunhandle* hunspell = nullptr;
};

Speller::Speller(const std::string& base) : _handle(std::make_unique<Handle>()) {
    const std::string aff = base + ".aff";
    const std::string dic = base + ".dic";
    // Tested before hunspell loads anything, so the error names the file at fault.
    for (const std::string& file : {aff, dic})
        if (!std::ifstream(file))
            throw std::runtime_error(file + ": cannot be read (the dictionary comes with hunspell-en-us)");
    _handle->hunspell = Hunspell_create(aff.c_str(), dic.c_str());
    if (_handle->hunspell == nullptr)
        throw std::runtime_error(base + ": hunspell could not load the dictionary");
}

// Must stand where Handle is complete, since the unique_ptr deletes it.
Speller::~Speller() {
    if (_handle->hunspell != nullptr)
        Hunspell_destroy(_handle->hunspell);
}

bool Speller::Knows(std::u16string_view word) const {
    // Hunspell compares bytes in the encoding its .aff declares, so the dictionary must be UTF-8.
    const std::string utf8 = engine::text::ToUtf8(word);
    return Hunspell_spell(_handle->hunspell, utf8.c_str()) != 0;
}

std::vector<Finding> CheckSpelling(const Scriptable::LanguagePack& pack, const Speller& speller,
                                   const std::string& path) {
    std::vector<Finding> found;
    // Holds only reported words, compared exactly: an unknown word at Words[3] and in the hint of
    // Words[7] gives one finding, at Words[3].
    std::set<std::u16string> said;
    const auto check = [&](const std::u16string& word, const std::string& where) {
        if (!said.contains(word) && !speller.Knows(word)) {
            said.insert(word);
            found.push_back({where, std::string("\"") + engine::text::ToUtf8(word) +
                                        "\" is not US English (hunspell en_US)"});
        }
    };
    for (std::size_t i = 0; i < pack.Words.size(); ++i) {
        const std::string entry =
            "Words[" + std::to_string(i) + "] \"" + engine::Excerpt(pack.Words[i]) + "\"";
        check(pack.Words[i], path + ": " + entry);
        // A pack with fewer hints than words still has all its words checked.
        if (i < pack.Hints.size())
            for (const std::u16string& word : WordsOf(pack.Hints[i]))
                check(word, path + ": the hint of " + entry);
    }
    return found;
}

}  // namespace tarvel::ContentTools
