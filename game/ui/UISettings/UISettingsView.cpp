/*
 * Joins the settings controls to the stored settings in both directions. Awake applies some stored
 * values and gives each control a handler that stores its change and, where something running has
 * to follow, passes the new value on. Open goes the other way: it reads the stored values back
 * into the controls before the card becomes visible, through setters that raise no event.
 * Resetting progress is the one action that goes through a confirmation first.
 */
#include "game/ui/UISettings/UISettingsView.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "engine/platform/Haptics.h"
#include "game/controllers/CharacterController.h"
#include "game/controllers/TurnController.h"
#include "game/effects/DebrisBurst.h"
#include "game/managers/GameSettings.h"
#include "game/managers/PlayerStats.h"
#include "game/managers/SaveManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UICard/UIConfirmCard.h"
#include "game/ui/UIPause/UIPauseCard.h"
#include "game/ui/UIWordProgress/UICategoryChip.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UISettings {
namespace {

using Managers::GameSettings;
using Registry = engine::Registration<UISettingsView, engine::RegistrationRule::FirstLiveWins>;
using Languages = Scriptable::LanguagePack::Languages;

}  // namespace

engine::Weak<UISettingsView> UISettingsView::Instance() {
    return Registry::Get();
}

void UISettingsView::Awake() {
    // Under the first-live-wins rule a second view doesn't replace a live one in Instance().
    Registry::Offer(*this);
    const engine::SettingsFile& settings = GameSettings::Current();
    Scriptable::Texts::SetLanguage(GameSettings::InterfaceLanguage(settings));
    engine::Haptics::SetEnabled(GameSettings::HapticsOn(settings));
    ApplyReducedMotion(GameSettings::ReducedMotion(settings));

    _openButton->onClick += engine::Bind(*this, &UISettingsView::Open);
    _closeButton->onClick += engine::Bind(*this, &UISettingsView::Close);
    // Builds the handler for one slider, so that the three volumes differ only in their key. The
    // captured key is a view that owns no characters: pass only strings that outlive the slider,
    // such as constants.
    const auto volume = [this](std::string_view key) {
        return engine::Bind(*this,
                            [key](UISettingsView& view, float value) { view.ChangeVolume(key, value); });
    };
    _masterVolume->onValueChanged += volume(GameSettings::MASTER_VOLUME);
    _musicVolume->onValueChanged += volume(GameSettings::MUSIC_VOLUME);
    _effectsVolume->onValueChanged += volume(GameSettings::EFFECTS_VOLUME);
    // ApplySoundLevels is given no value, so the change has to be stored before it is called; the
    // other order would apply the old state.
    _mute->onValueChanged += [](bool on) {
        GameSettings::Change(GameSettings::MUTE, on);
        GameSettings::ApplySoundLevels();
    };
    _haptics->onValueChanged += [](bool on) {
        GameSettings::Change(GameSettings::HAPTICS, on);
        engine::Haptics::SetEnabled(on);
    };
    _wordLanguage->onChosen += engine::Bind(*this, &UISettingsView::ChangeWordLanguage);
    _interfaceLanguage->onChosen += engine::Bind(*this, &UISettingsView::ChangeInterfaceLanguage);
    _reducedMotion->onValueChanged += engine::Bind(*this, [](UISettingsView& view, bool on) {
        GameSettings::Change(GameSettings::REDUCED_MOTION, on);
        view.ApplyReducedMotion(on);
    });
    // The window takes the change from GameSettings::OnChanged.
    _fullscreen->onValueChanged += [](bool on) { GameSettings::Change(GameSettings::FULLSCREEN, on); };
    _resultExtras->onValueChanged += [](bool on) { GameSettings::Change(GameSettings::RESULT_EXTRAS, on); };
    // The setting is stored even when there is no chip; a chip that exists follows at once.
    _showCategory->onValueChanged += [](bool on) {
        GameSettings::Change(GameSettings::SHOW_CATEGORY, on);
        if (const auto chip = UIWordProgress::UICategoryChip::Instance())
            chip->SetShown(on);
    };
    _resetButton->onClick += engine::Bind(*this, &UISettingsView::ResetPressed);
    // The pause card's Settings opens them over the paused battle.
    if (const auto pause = UIPause::UIPauseCard::Instance())
        pause->OnSettingsAsked += engine::Bind(*this, &UISettingsView::Open);
    _content->SetActive(false);
}

bool UISettingsView::IsOpen() const {
    return _open;
}

void UISettingsView::Open() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    _open = true;
    // Refreshed at every opening, and before the content goes live, so that the card never appears
    // with values from an earlier visit.
    ShowSettings();
    _content->SetActive(true);
    // A trigger left over from a quick close would otherwise hide the card that is being opened;
    // Close does the same the other way round.
    _animator->ResetTrigger("Hide");
    _animator->SetTrigger("Show");
}

void UISettingsView::Close() {
    // A second close while the card is already on its way out makes no sound and sets no trigger.
    if (!_open)
        return;
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    _open = false;
    _animator->ResetTrigger("Show");
    _animator->SetTrigger("Hide");
}

// Uses the silent setters throughout: the notifying path would write each value straight back to
// the settings and run its side effects just for opening the card.
void UISettingsView::ShowSettings() {
    const engine::SettingsFile& settings = GameSettings::Current();
    const engine::audio::Levels levels = GameSettings::SoundLevels(settings);
    _masterVolume->SetValueWithoutNotify(levels.master);
    _musicVolume->SetValueWithoutNotify(levels.music);
    _effectsVolume->SetValueWithoutNotify(levels.effects);
    _mute->SetOnWithoutNotify(levels.muted);
    _haptics->SetOnWithoutNotify(GameSettings::HapticsOn(settings));
    // The language's enum number serves directly as the button index, so the order of the buttons
    // must match LanguagePack::Languages. The interface language below is mapped by hand instead:
    // Russian is 1, anything else 0.
    _wordLanguage->ChooseWithoutNotify(static_cast<int>(GameSettings::WordLanguage(settings)));
    _interfaceLanguage->ChooseWithoutNotify(
        GameSettings::InterfaceLanguage(settings) == Scriptable::InterfaceLanguage::Russian ? 1 : 0);
    _reducedMotion->SetOnWithoutNotify(GameSettings::ReducedMotion(settings));
    _fullscreen->SetOnWithoutNotify(GameSettings::Fullscreen(settings));
    _resultExtras->SetOnWithoutNotify(GameSettings::ResultExtras(settings));
    const auto chip = UIWordProgress::UICategoryChip::Instance();
    // A live chip is asked first, since what it shows now counts for more here than the stored
    // value.
    _showCategory->SetOnWithoutNotify(chip ? chip->Shown() : GameSettings::CategoryShown(settings));
}

// The list holds weak references, so an animator that has gone is skipped. Only listed animators
// are reached: a new one that should follow the setting has to be added to `_motionAnimators`.
void UISettingsView::ApplyReducedMotion(bool reduced) {
    for (const auto& animator : _motionAnimators)
        if (animator)
            animator->SetReducedMotion(reduced);
    Effects::DebrisBurst::SetReducedMotion(reduced);
}

void UISettingsView::ChangeVolume(std::string_view key, float value) {
    GameSettings::Change(key, value);
    GameSettings::ApplySoundLevels();
}

// Index 1 is Russian and any other index English. The choice is stored in every case, whether or
// not there are packs to switch to.
void UISettingsView::ChangeWordLanguage(int index) {
    const Languages language = index == 1 ? Languages::Russian : Languages::English;
    GameSettings::Change(GameSettings::WORD_LANGUAGE, GameSettings::LanguageName(language));
    const auto chosen = static_cast<std::size_t>(language);
    // An empty `_packs` fails this test for both languages, so the turn controller keeps the packs
    // it has and only the stored setting changes.
    if (chosen < _packs.size())
        Controllers::TurnController::Instance()->UseWordPacks(_packs[chosen].words,
                                                              _packs[chosen].enemyNames);
}

// Stores the language by name and then switches the texts. The mapping has to stay the reverse of
// the one in ShowSettings, or the card would mark the wrong button when it next opens.
void UISettingsView::ChangeInterfaceLanguage(int index) {
    const Scriptable::InterfaceLanguage language =
        index == 1 ? Scriptable::InterfaceLanguage::Russian : Scriptable::InterfaceLanguage::English;
    GameSettings::Change(GameSettings::INTERFACE_LANGUAGE, Scriptable::InterfaceLanguageName(language));
    Scriptable::Texts::SetLanguage(language);
}

// Clears nothing itself: ResetProgress is handed to the card as the action to run on confirmation.
// The question and both button labels are looked up at each press, so they come in the current
// interface language.
void UISettingsView::ResetPressed() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    UICard::UIConfirmCard::Instance()->Ask(
        Scriptable::Texts::Get("settings.resetQuestion"), Scriptable::Texts::Get("settings.resetConfirm"),
        Scriptable::Texts::Get("settings.resetCancel"), engine::Bind(*this, &UISettingsView::ResetProgress));
}

// The respawn comes last, so that whatever it reads from the record is already reset. Without a
// character controller the reset still goes through and nothing is respawned.
void UISettingsView::ResetProgress() {
    Managers::SaveManager::Instance().ResetRecord();
    (void)Managers::PlayerStats::Instance().Clear();  // a failure is logged
    if (const auto characters = Controllers::CharacterController::Instance())
        characters->RespawnSelectedPlayer();
}

}  // namespace tarvel::UI::UISettings
