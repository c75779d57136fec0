/*
 * Builds new strings from UTF-16 texts and makes random picks, keeping nothing between calls and
 * leaving the inputs unchanged. The methods that look at single characters treat each 16-bit unit
 * as one, except `FirstCharToUpper`, which keeps a surrogate pair together.
 */
#include "game/utils/StringsOperations.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/Text.h"

namespace tarvel::Utils {

std::u16string StringsOperations::RemoveDuplicateChars(const std::u16string& from) {
    std::u16string result;
    for (char16_t c : from)
        if (result.find(c) == std::u16string::npos)
            result.push_back(c);
    return result;
}

std::u16string StringsOperations::RemoveCharsFromWord(const std::u16string& chars,
                                                      const std::u16string& word) {
    std::u16string result = word;
    for (char16_t c : chars) std::erase(result, c);
    return result;
}

char16_t StringsOperations::GetRandomCharFromWord(const std::u16string& word) {
    if (word.empty()) {
        engine::Log::Error("EmptyWordExtension");
        return u'\0';
    }
    // The bound passed is the size itself, so the pick relies on `Range` leaving its upper end
    // out: three characters give the indices 0 to 2.
    return word[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(word.size())))];
}

const std::u16string& StringsOperations::GetRandomStringFromList(const std::vector<std::u16string>& list) {
    if (list.empty())
        throw std::out_of_range("GetRandomStringFromList: the list is empty");
    // The reference points into `list`, so it must not outlive the list or a change to it.
    return list[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())))];
}

std::u16string StringsOperations::FirstCharToUpper(const std::u16string& input) {
    if (input.empty())
        throw std::invalid_argument("input cannot be empty (Parameter 'input')");
    // The first character: a surrogate pair is one character.
    const std::size_t length = input.size() > 1 && input[0] >= 0xD800 && input[0] <= 0xDBFF &&
                                       input[1] >= 0xDC00 && input[1] <= 0xDFFF
                                   ? 2
                                   : 1;
    // A high surrogate with no low one after it counts as one unit, so `length` is never more than
    // the text holds.
    const std::u16string first = input.substr(0, length);
    std::u16string upper = engine::text::ToUpperAsInitial(first);
    // One character becomes one: where the upper case is longer ("ß" gives "SS"), the character stays
    // as it was, as a conversion of that one character would leave it.
    const bool oneCharacter =
        upper.size() == 1 || (upper.size() == 2 && upper[0] >= 0xD800 && upper[0] <= 0xDBFF);
    return (oneCharacter ? upper : first) + input.substr(length);
}

}  // namespace tarvel::Utils
