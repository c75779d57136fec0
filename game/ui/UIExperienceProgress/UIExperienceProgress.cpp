/*
 * Shows the player's name, level and progress from the saved experience, and stages the search for
 * a made-up opponent. Start subscribes UIExperienceProgress to the battle events and fills the
 * player's side; a new word then leads through UpdateContentStartGame and a timer to SetNextEnemy.
 * The player's name also travels the other way: an edit in the field goes through PlayerName into
 * the save record at once. Both sides use the same PlayerName component, told apart by botName.
 */
#include "game/ui/UIExperienceProgress/UIExperienceProgress.h"

#include <string>

#include "engine/core/Bind.h"
#include "engine/core/Random.h"
#include "engine/core/Trace.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"
#include "game/utils/StringsOperations.h"

namespace tarvel::UI::UIExperienceProgress {
namespace {

std::u16string Digits(int number) {
    return engine::text::ToUtf16(std::to_string(number));
}

/// The opponent's level is drawn this far around the player's: [LOW, HIGH).
constexpr int ENEMY_LEVEL_OFFSET_LOW = -3;
constexpr int ENEMY_LEVEL_OFFSET_HIGH = 3;

}  // namespace

// Level 2 with remainder 3 fills the bar to 3 × 0.21 = 0.63 and labels it 3, the level being
// worked toward.
void LevelProgress::UpdateContent(int remainder, int level) {
    _progressBar->SetFillValue(static_cast<float>(remainder) * UIExperienceProgress::FILL_PER_POINT);
    _progressBar->SetTextValue(Digits(level + 1));
}

void PlayerName::Awake() {
    engine::ui::InputField& field = *_playerNameInput;
    field.onValueChanged += engine::Bind(*this, &PlayerName::SaveNewPlayerName);
    field.onSelect +=
        engine::Bind(*this, [](PlayerName& name, const std::u16string&) { name.OnChangeNameBegin(); });
    field.onSubmit +=
        engine::Bind(*this, [](PlayerName& name, const std::u16string&) { name.OnChangeNameComplete(); });
    // Submitting and then leaving the field may call OnChangeNameComplete twice; it only sets
    // fixed visibilities, so a repeat changes nothing.
    field.onDeselect +=
        engine::Bind(*this, [](PlayerName& name, const std::u16string&) { name.OnChangeNameComplete(); });
    if (_changeNameButton)
        _changeNameButton->onClick += engine::Bind(*this, [](PlayerName& name) {
            Utils::PlaySound(Scriptable::Sound::ButtonClick);
            name.FocusOnInput();
        });
}

void PlayerName::SetSearch() {
    if (_searchIcon)
        _searchIcon->SetActive(true);
    _playerNameInput->SetText(Scriptable::Texts::Get("panel.searching"));
}

void PlayerName::SetContent(const std::u16string& name, const std::u16string& level) {
    if (_searchIcon)
        _searchIcon->SetActive(false);
    _layerLevelNumber->Owner().SetActive(true);
    // No notification here, because the refreshes from UpdateContent would otherwise run
    // SaveNewPlayerName, with its sound and a save, without any typing.
    _playerNameInput->SetTextWithoutNotify(name);
    _layerLevelNumber->SetText(level);
}

void PlayerName::SaveNewPlayerName(const std::u16string& value) {
    // SetSearch changes the opponent's text with a notification, which ends up here; without this
    // check the searching text would be saved as the player's name.
    if (botName)
        return;
    Utils::PlaySound(Scriptable::Sound::TypeTick);
    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    saves.PlayerSave.SetPlayerName(value);
    saves.Save();
}

void PlayerName::OnChangeNameBegin() {
    if (_changeNameButton)
        _changeNameButton->Owner().SetActive(false);
    if (_ApplyNameButton)
        _ApplyNameButton->Owner().SetActive(true);
}

void PlayerName::OnChangeNameComplete() {
    if (_changeNameButton)
        _changeNameButton->Owner().SetActive(true);
    if (_ApplyNameButton)
        _ApplyNameButton->Owner().SetActive(false);
}

// The button swap is left to the field's onSelect listener.
void PlayerName::FocusOnInput() {
    _playerNameInput->Select();
}

void UIExperienceProgress::Start() {
    auto& turns = Managers::TurnsManager::Instance();
    turns.OnNewWordCreated += engine::Bind(*this, &UIExperienceProgress::UpdateContentStartGame);
    for (engine::Event<>* event :
         {&turns.OnGoToMenuInLevel, &turns.OnGoToMenuAfterLevel, &turns.OnWordComplete}) {
        *event += engine::Bind(*this, &UIExperienceProgress::OnGameEnded);
        *event += engine::Bind(*this, &UIExperienceProgress::UpdateContent);
    }
    Scriptable::Texts::OnLanguageChanged() += engine::Bind(*this, &UIExperienceProgress::UpdateContent);
    UpdateContent();
}

void UIExperienceProgress::UpdateContent() {
    PlayerSave& record = Managers::SaveManager::Instance().PlayerSave;
    const int exp = record.GetPlayerExp();
    const std::u16string name = record.GetPlayerName();
    // Integer division: if EXP_PER_LEVEL were 5, 13 points would give level 2 and remainder 3.
    // Level 2 is what the name panel shows, while the bar is labelled 3.
    const int level = exp / PlayerSave::EXP_PER_LEVEL;
    const int remainder = exp - PlayerSave::EXP_PER_LEVEL * level;
    _levelProgress->UpdateContent(remainder, level);
    _playerName->SetContent(name, Digits(level));
    _playerLevel->SetText(Scriptable::Texts::Format("panel.level", {{"level", Digits(level)}}));
}

void UIExperienceProgress::UpdateContentStartGame() {
    UpdateContent();
    SetNextEnemyNameDelayed();
}

void UIExperienceProgress::SetNextEnemyNameDelayed() {
    _animator->SetTrigger("start");
    _enemyName->SetSearch();
    Utils::FunctionTimer::Create(engine::Bind(*this, &UIExperienceProgress::SetNextEnemy),
                                 ENEMY_SEARCH_SECONDS);
}

void UIExperienceProgress::SetNextEnemy() {
    const int exp = Managers::SaveManager::Instance().PlayerSave.GetPlayerExp();
    int level = exp / PlayerSave::EXP_PER_LEVEL +
                engine::Random::Range(ENEMY_LEVEL_OFFSET_LOW, ENEMY_LEVEL_OFFSET_HIGH);
    // A player at level 0 draws from -3 to 2, since the upper bound is excluded; everything below
    // 2 becomes 1, so the opponent's level is never under 1. At level 5 the draw gives 2 to 7.
    if (level < 2)
        level = 1;
    const std::u16string name = Utils::StringsOperations::FirstCharToUpper(
        Utils::StringsOperations::GetRandomStringFromList(_enemyNames->Words));
    _enemyName->SetContent(name, Digits(level));
    engine::Trace::Write("opponent", {{"name", engine::text::ToUtf8(name)}, {"level", level}});
}

void UIExperienceProgress::OnGameEnded() {
    _animator->SetTrigger("end");
}

}  // namespace tarvel::UI::UIExperienceProgress
