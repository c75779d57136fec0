/*
 * Turns the scene's character assets into a shared in-memory list and answers name, lock and
 * progress questions from it together with the player record. Use stores the source, the first
 * list read converts it through GetAllCharactersData, and the lookups then search that kept list.
 * Source and list live in one process-wide state, so Use has to come before the first query that
 * needs the list. The lock and progress checks take their character as an argument and need only
 * the record.
 */
#include "game/characters/CharacterUtils.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Fatal.h"
#include "engine/core/ProcessState.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"

namespace tarvel::Characters {
namespace {

struct Source {
    std::vector<CharacterAsset> catalogue;
    TemplateResolver resolve;
};

struct State {
    std::optional<Source> source;
    std::optional<std::vector<CharacterDataPtr>> characterDataList;
};

State& Catalogue() {
    static State state;
    // A function-local static, so the reset hook is registered once, on the first call; the comma
    // expression merely gives it a value. The hook drops the source as well as the list, so Use
    // must run again after a reset.
    static const bool resets = (engine::OnProcessReset([] { state = State{}; }), true);
    (void)resets;
    return state;
}

/// A whole number as 32-bit integer arithmetic leaves it: wrapped, never undefined.
std::int32_t Int32(std::int64_t value) {
    // The unsigned step keeps the low 32 bits: 2147483648 comes out as -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

PlayerSave& Record() {
    return Managers::SaveManager::Instance().PlayerSave;
}

}  // namespace

void CharacterUtils::Use(std::vector<CharacterAsset> catalogue, TemplateResolver resolve) {
    if (!resolve)
        engine::Fatal("CharacterUtils::Use: no template resolver");
    Catalogue().source = Source{std::move(catalogue), std::move(resolve)};
}

const std::vector<CharacterDataPtr>& CharacterUtils::CharacterDataList() {
    State& state = Catalogue();
    // The optional tells a list not yet read from an empty one, so an empty catalogue is also
    // converted just once.
    if (!state.characterDataList)
        state.characterDataList = GetAllCharactersData();
    return *state.characterDataList;
}

std::vector<CharacterDataPtr> CharacterUtils::GetAllCharactersData() {
    const std::optional<Source>& source = Catalogue().source;
    if (!source)
        engine::Fatal("CharacterUtils: the catalogue is read before the scene handed it over (Use)");
    std::vector<CharacterDataPtr> characters;
    for (const CharacterAsset& asset : source->catalogue)
        characters.push_back(std::make_shared<const CharacterData>(engine::text::ToUtf16(asset.name),
                                                                   source->resolve(asset.prefab), asset.icon,
                                                                   asset.levelToUnlock));
    return characters;
}

CharacterDataPtr CharacterUtils::GetCharacterDataByName(const std::optional<std::u16string>& characterName) {
    if (!characterName)
        return nullptr;
    const auto& list = CharacterDataList();
    const auto found = std::find_if(list.begin(), list.end(), [&](const CharacterDataPtr& data) {
        return data->Name() == *characterName;
    });
    return found == list.end() ? nullptr : *found;
}

bool CharacterUtils::IsCharacterLocked(const CharacterData& data) {
    return Record().PlayerLevel() < data.LevelToUnlock();
}

CharacterDataPtr CharacterUtils::GetClosestLockedCharacter() {
    const PlayerSave& record = Record();
    const int playerLevel = record.PlayerLevel();
    std::vector<CharacterDataPtr> notShown;
    for (const CharacterDataPtr& data : CharacterDataList())
        if (!record.IsCharacterUnlockShown(data->Name()))
            notShown.push_back(data);
    std::stable_sort(notShown.begin(), notShown.end(),
                     [](const CharacterDataPtr& a, const CharacterDataPtr& b) {
                         return a->LevelToUnlock() < b->LevelToUnlock();
                     });
    // With unmarked levels 2, 4 and 7 and a player at level 4, this skips 2 and picks 4; once 4 is
    // marked, it picks 7.
    const auto closest = std::find_if(notShown.begin(), notShown.end(), [&](const CharacterDataPtr& data) {
        return data->LevelToUnlock() >= playerLevel;
    });
    return closest == notShown.end() ? nullptr : *closest;
}

CharacterProgression CharacterUtils::GetCharacterProgress(const CharacterData& characterData) {
    // From a new record's experience to the first point of the character's level.
    const std::int64_t start = PlayerSave::NEW_PLAYER_EXP;
    const std::int64_t exp = Record().GetPlayerExp();
    // For level 3 this is 5 × 3 − 5 = 10 points; with 12 points of experience `now` is 7 and
    // `before` is 6, so the result runs from 0.6 to 0.7.
    const std::int32_t span =
        Int32(std::int64_t{PlayerSave::EXP_PER_LEVEL} * characterData.LevelToUnlock() - start);
    const std::int32_t now = Int32(exp - start);
    const std::int32_t before = Int32(exp - 1 - start);
    return CharacterProgression(static_cast<float>(before) / static_cast<float>(span),
                                static_cast<float>(now) / static_cast<float>(span));
}

}  // namespace tarvel::Characters
