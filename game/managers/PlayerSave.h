#pragma once
/// The player record: everything that survives between runs. Experience (the level follows from
/// it), name, the words already played, the selected character and the characters whose unlock
/// notice counts as shown. `SaveManager` keeps the one record of the process and writes it whole.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class PlayerSave {
public:
    /// Character name and shown mark, in the order the names were first marked.
    using UnlockShownEntries = std::vector<std::pair<std::u16string, bool>>;

    static constexpr int EXP_PER_LEVEL = 5;
    static constexpr int NEW_PLAYER_EXP = 5;

    /// A new record: 5 points (level 1), empty name, no words, no character, no unlock marks.
    PlayerSave() = default;

    void SetPlayerExp(int points) { _playerExp = points; }
    /// Adds `points` (not negative) to `_playerExp`, each point only if the count still holds it:
    /// at the largest count a win adds nothing, and the count never wraps to a negative one.
    void AddPlayerExp(int points);
    int GetPlayerExp() const { return _playerExp; }
    /// `_playerExp` / 5, truncating toward zero.
    int PlayerLevel() const { return _playerExp / EXP_PER_LEVEL; }

    /// Stores the name unchanged, null and empty included.
    void SetPlayerName(std::optional<std::u16string> name) { _playerName = std::move(name); }
    /// The stored name unless it is null or empty; then a new default name (`RandomDefName`),
    /// which stays stored, so later calls return the same one.
    std::u16string GetPlayerName();
    /// "Player#" and four digits (1000 to 9998) from the shared random source; stored in memory.
    std::u16string RandomDefName();

    /// The selected character's name (null if none). Reading marks that name as unlock-shown.
    std::optional<std::u16string> CurrentCharacterSelected();
    /// Selects a character and marks it as unlock-shown.
    void SetCurrentCharacterSelected(std::optional<std::u16string> characterName);

    /// Marks the name as unlock-shown (entry set to true, added if absent); a null name does nothing.
    void SetCharacterUnlockShown(const std::optional<std::u16string>& characterName);
    /// The name's mark; false for a name never marked.
    bool IsCharacterUnlockShown(std::u16string_view characterName) const;

    // ---- The fields as stored, without defaults or marks: for the save file and tools.

    const std::optional<std::u16string>& StoredPlayerName() const { return _playerName; }
    const std::optional<std::u16string>& StoredCharacterSelected() const { return _currentCharacterSelected; }
    void StoreCharacterSelected(std::optional<std::u16string> characterName) {
        _currentCharacterSelected = std::move(characterName);
    }
    const UnlockShownEntries& StoredUnlockShown() const { return characterUnlockShown; }
    /// Replaces every mark; the names must be distinct.
    void StoreUnlockShown(UnlockShownEntries entries) { characterUnlockShown = std::move(entries); }

    /// The places in `CompletedWords` where the save file held a null instead of a word, as a .NET
    /// list may: there the list holds an empty word, which no word pack has, and the file gets a
    /// null back as long as the list keeps that empty word in that place. Increasing order.
    const std::vector<std::size_t>& StoredNullWords() const { return _nullWords; }
    void StoreNullWords(std::vector<std::size_t> places) { _nullWords = std::move(places); }
    /// True if `CompletedWords[place]` stands for a null of the file.
    bool IsNullWord(std::size_t place) const;

    /// Field for field, the order of the words and of the marks included.
    bool operator==(const PlayerSave& other) const = default;

private:
    // Declaration order is the order of the members in the save file.
    int _playerExp = NEW_PLAYER_EXP;
    std::optional<std::u16string> _playerName = std::u16string();

public:
    /// The words already played, in the order they were added; repeats are kept.
    std::vector<std::u16string> CompletedWords;

private:
    std::optional<std::u16string> _currentCharacterSelected;
    UnlockShownEntries characterUnlockShown;
    // Not a field of the file's record: where its list held nulls.
    std::vector<std::size_t> _nullWords;
};
