/*
 * Carries out the record's operations that do more than store or return a field. The getters for
 * the name and the selected character can write to the record, so merely reading them may change
 * what the next save holds. Both selection methods pass through the same marking step.
 */
#include "game/managers/PlayerSave.h"

#include <algorithm>
#include <limits>

#include "engine/core/Random.h"
#include "engine/platform/Text.h"

void PlayerSave::AddPlayerExp(int points) {
    // Summed in the wider type because an int could overflow before the cap applies: 2147483645
    // plus 5 gives 2147483647.
    const long long sum = static_cast<long long>(_playerExp) + points;
    _playerExp = static_cast<int>(std::min<long long>(sum, std::numeric_limits<int>::max()));
}

bool PlayerSave::IsNullWord(std::size_t place) const {
    // Changing the words leaves the stored places as they were, so a place since filled or cut off
    // is ruled out first.
    return place < CompletedWords.size() && CompletedWords[place].empty() &&
           std::binary_search(_nullWords.begin(), _nullWords.end(), place);
}

std::u16string PlayerSave::GetPlayerName() {
    if (_playerName && !_playerName->empty())
        return *_playerName;
    return RandomDefName();
}

std::u16string PlayerSave::RandomDefName() {
    const int number = engine::Random::Range(1000, 9999);
    std::u16string name = u"Player#" + engine::text::ToUtf16(std::to_string(number));
    _playerName = name;
    return name;
}

std::optional<std::u16string> PlayerSave::CurrentCharacterSelected() {
    // Covers a selection set through StoreCharacterSelected, which adds no mark.
    SetCharacterUnlockShown(_currentCharacterSelected);
    return _currentCharacterSelected;
}

void PlayerSave::SetCurrentCharacterSelected(std::optional<std::u16string> characterName) {
    _currentCharacterSelected = std::move(characterName);
    // Uses the field, since the parameter has been moved from.
    SetCharacterUnlockShown(_currentCharacterSelected);
}

void PlayerSave::SetCharacterUnlockShown(const std::optional<std::u16string>& characterName) {
    if (!characterName)
        return;
    auto entry = std::find_if(characterUnlockShown.begin(), characterUnlockShown.end(),
                              [&](const auto& item) { return item.first == *characterName; });
    if (entry == characterUnlockShown.end())
        characterUnlockShown.emplace_back(*characterName, true);
    else
        entry->second = true;
}

bool PlayerSave::IsCharacterUnlockShown(std::u16string_view characterName) const {
    auto entry = std::find_if(characterUnlockShown.begin(), characterUnlockShown.end(),
                              [&](const auto& item) { return item.first == characterName; });
    // A loaded entry may hold false, so presence alone is not enough.
    return entry != characterUnlockShown.end() && entry->second;
}
