#pragma once
// A player record with every stored field given, for save file tests.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/managers/PlayerSave.h"

namespace testing_support {

inline PlayerSave Record(int exp, std::optional<std::u16string> name, std::vector<std::u16string> words,
                         std::optional<std::u16string> selected, PlayerSave::UnlockShownEntries marks) {
    PlayerSave save;
    save.SetPlayerExp(exp);
    save.SetPlayerName(std::move(name));
    save.CompletedWords = std::move(words);
    save.StoreCharacterSelected(std::move(selected));
    save.StoreUnlockShown(std::move(marks));
    return save;
}

}  // namespace testing_support
