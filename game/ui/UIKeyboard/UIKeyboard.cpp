/*
 * Builds the on-screen keys for the word pack's alphabet and judges each pressed letter against
 * the battle's word. FirstTurn sets up the keys, the word and the blocker, and must run before
 * letters are judged. A tap and the opponent's choice through SetButtonCheckedByChar both end in
 * UIKeyButton's ClickEvent, which calls ButtonChecked; from there Passed or NotPassed updates
 * TurnsManager and the speech bubble and raises the side events. The turn held by TurnsManager
 * decides which side is credited or harmed.
 */
#include "game/ui/UIKeyboard/UIKeyboard.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Bind.h"
#include "engine/core/Fatal.h"
#include "engine/core/Registration.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/platform/Text.h"
#include "game/controllers/TurnController.h"
#include "game/managers/EnemyManager.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/UISpeechBubble.h"
#include "game/ui/UIWordProgress/UIWordProgress.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIKeyboard {
namespace {

using Managers::Turn;
using Managers::TurnsManager;

/// The first live UIKeyboard created; a later one takes over once it is gone.
using Registry = engine::Registration<UIKeyboard, engine::RegistrationRule::FirstLiveWins>;

std::u16string Upper(char16_t letter) {
    return engine::text::ToUpper(std::u16string(1, letter));
}

}  // namespace

engine::Weak<UIKeyboard> UIKeyboard::Instance() {
    return Registry::Get();
}

void UIKeyboard::Awake() {
    Registry::Offer(*this);
    Register();
}

// The order matters: InstantiateKeys reads the alphabet chosen just before, and DestroyKeys
// removes all children of the content, so it has to come before the new keys are made. The blocker
// is shown for 5 seconds.
void UIKeyboard::FirstTurn(const std::u16string& firstWord) {
    UpdateAlphabet();
    DestroyKeys();
    InstantiateKeys();
    ThisWord = firstWord;
    _hitsInARow = 0;
    SetBlockerTo(true);
    Utils::FunctionTimer::Create(
        engine::Bind(*this, [](UIKeyboard& keyboard) { keyboard.SetBlockerTo(false); }), 5.0f);
    ClearKeys();
}

void UIKeyboard::UpdateAlphabet() {
    using Languages = Scriptable::LanguagePack::Languages;
    switch (Controllers::TurnController::Instance()->WordPack().Language) {
        case Languages::English:
            _alphabet = ENGLISH_ALPHABET;
            break;
        case Languages::Russian:
            _alphabet = RUSSIAN_ALPHABET;
            break;
    }
}

void UIKeyboard::InstantiateKeys() {
    for (char16_t ch : _alphabet) InstantiateKey(ch);
}

void UIKeyboard::InstantiateKey(char16_t ch) {
    engine::Object& key = GetScene().Instantiate(_keysPrefab, _content.Get());
    UIKeyButton* button = key.GetComponent<UIKeyButton>();
    if (!button)
        engine::Fatal("UIKeyboard: the key template \"" + _keysPrefab.name + "\" has no UIKeyButton");
    button->SetContent(ch, *this);
    _keys.emplace_back(button);
}

void UIKeyboard::DestroyKeys() {
    for (engine::Object* child : _content->Children()) GetScene().Destroy(*child);
    _keys.clear();
}

void UIKeyboard::ClearKeys() {
    for (const auto& key : _keys) key->DefaultHighlight();
}

void UIKeyboard::SetBlockerTo(bool to) {
    engine::Object* blocker = _blocker.Get();
    if (!blocker)
        return;
    engine::Trace::Write("blocker", {{"shown", to}});
    blocker->SetActive(to);
}

bool UIKeyboard::BlockerShown() const {
    const engine::Object* blocker = _blocker.Get();
    return blocker && blocker->ActiveSelf();
}

void UIKeyboard::ButtonChecked(char16_t key, UIKeyButton& button) {
    TurnsManager& turns = TurnsManager::Instance();
    // A finished battle takes no more letters: a press that slipped through (a key touched in the
    // last frame of a battle) must not complete the battle a second time.
    if (turns.GameCompleted)
        return;
    turns.GameBegin = true;
    // The match is by exact character, so word and alphabet must use the same case. In "banana"
    // the key a is one hit, however many times it occurs.
    const bool hit = ThisWord.find(key) != std::u16string::npos;
    engine::Trace::Write("judge", {{"letter", engine::text::ToUtf8(std::u16string(1, key))},
                                   {"side", Managers::TurnName(turns.ThisTurn())},
                                   {"hit", hit}});
    // A hit keeps the turn and a miss passes it: the hits in a row are those of one turn.
    if (hit) {
        // The step is the count before the increment: the first hit passes 0, the second 1.
        Utils::PlaySoundStep(Scriptable::Sound::Hit, _hitsInARow++);
    } else {
        Utils::PlaySound(Scriptable::Sound::Miss);
        _hitsInARow = 0;
    }
    if (hit) {
        Passed(key);
    } else {
        NotPassed(key);
    }
    button.UpdateHighlight(hit);
    Managers::EnemyManager::Instance().RemoveCharFromLists(key);
    // The check comes last, when the unlocked letters or the reduced health are already in place.
    turns.CheckWordEnded();
}

void UIKeyboard::Passed(char16_t key) {
    TurnsManager& turns = TurnsManager::Instance();
    if (UISpeechBubble* bubble = UISpeechBubble::Instance().Get())
        bubble->SetLetterAgain(Upper(key));
    // The turn is handed to the side that already has it, so InvokeHitted below still names the
    // side that pressed.
    turns.ChangeTurnTo(turns.ThisTurn());
    turns.IncreaseHitted();
    turns.OnCorrectChosed.Invoke();
    UIWordProgress::UIWordProgress::Instance()->UnlockKeys(key);
    InvokeHitted(turns.ThisTurn());
}

void UIKeyboard::NotPassed(char16_t key) {
    TurnsManager& turns = TurnsManager::Instance();
    if (UISpeechBubble* bubble = UISpeechBubble::Instance().Get())
        bubble->SetLetter(Upper(key));
    turns.OnWrongChosed.Invoke();
    // Read before NextTurn, which passes the turn on; afterwards ThisTurn would no longer give the
    // side that missed.
    const Turn pressed = turns.ThisTurn();
    if (pressed == Turn::Player) {
        turns.ReduceHealthPlayer();
    } else {
        turns.ReduceHealthEnemy();
    }
    turns.NextTurn();
    // DestoyPlate takes the side opposite the one that missed and raises the mistake event of the
    // other: a player's miss passes Enemy, which raises OnPlayerMistake.
    DestoyPlate(pressed == Turn::Player ? Turn::Enemy : Turn::Player);
}

void UIKeyboard::InvokeHitted(Turn at) {
    switch (at) {
        case Turn::Player:
            OnPlayerHitted.Invoke();
            return;
        case Turn::Enemy:
            OnEnemyHitted.Invoke();
            return;
    }
    engine::Fatal("UIKeyboard::InvokeHitted: no such side");
}

void UIKeyboard::DestoyPlate(Turn at) {
    switch (at) {
        case Turn::Player:
            OnEnemyMistake.Invoke();
            return;
        case Turn::Enemy:
            OnPlayerMistake.Invoke();
            return;
    }
    engine::Fatal("UIKeyboard::DestoyPlate: no such side");
}

// The loop runs over all keys instead of stopping at the first match, so that a duplicate letter
// is caught as well as a missing one. ClickEvent is then called directly, not through the button's
// onClick, so the opponent's letter is handled by the same code as a tap.
void UIKeyboard::SetButtonCheckedByChar(char16_t ch) {
    UIKeyButton* found = nullptr;
    int count = 0;
    for (const auto& key : _keys) {
        if (key->_key() == ch) {
            found = key.Get();
            ++count;
        }
    }
    // The opponent draws from the keyboard's own alphabet, and the packs were checked against it.
    if (count != 1)
        engine::Fatal("UIKeyboard::SetButtonCheckedByChar: " + std::to_string(count) +
                      " keys carry the letter '" + engine::text::ToUtf8(std::u16string(1, ch)) + "'");
    found->ClickEvent();
}

void UIKeyButton::SetContent(char16_t key, UIKeyboard& keyboard) {
    // PaintHighlight uses _button without a check, so it must be set first. Each call of
    // SetContent adds another onClick listener, so a key is to be set up once.
    _button = GetComponent<engine::ui::Button>();
    _button->onClick += engine::Bind(*this, &UIKeyButton::ClickEvent);
    _letter = key;
    _keyboard = &keyboard;
    Owner().SetName(OBJECT_NAME_PREFIX + engine::text::ToUtf8(std::u16string(1, key)));
    _charField->SetText(std::u16string(1, key));
    PaintHighlight(DEFAULT_COLOR);
}

void UIKeyButton::ClickEvent() {
    Utils::PlaySound(Scriptable::Sound::KeyTap);
    TurnsManager& turns = TurnsManager::Instance();
    // The event has to go out before ButtonChecked, because a miss there passes the turn to the
    // other side.
    if (turns.ThisTurn() == Turn::Player)
        turns.OnPlayerTurnEnded.Invoke();
    _keyboard->ButtonChecked(_letter, *this);
    // A used key stays off until PaintHighlight is called with DEFAULT_COLOR.
    _button->SetInteractable(false);
}

void UIKeyButton::Flash() {
    engine::Trace::Write("keyFlash", {{"letter", engine::text::ToUtf8(std::u16string(1, _letter))}});
    _flashLeft = FLASH_SECONDS;
}

void UIKeyButton::Update() {
    if (_flashLeft <= 0)
        return;
    // Real time: a flash shows however the game's time is scaled.
    _flashLeft = std::max(0.0f, _flashLeft - engine::Time::UnscaledDeltaTime());
    // Half a sine wave: scale 1 at the start, 1.18 when half the time is left, and back to 1 at
    // the end. The clamp to 0 above makes the last step land on 1.
    const float swell =
        1.0f + 0.18f * std::sin(std::numbers::pi_v<float> * (1.0f - _flashLeft / FLASH_SECONDS));
    Owner().SetLocalScale({swell, swell, 1.0f});
}

void UIKeyButton::PaintHighlight(const std::string& tag) {
    if (auto* colors = _imageColorKeyDep.Get())
        colors->SetColorFromTag(tag);
    // The mark of the tag, for players who cannot tell the colours apart.
    if (engine::Object* mark = _hitMark.Get())
        mark->SetActive(tag == HIT_COLOR);
    if (engine::Object* mark = _missMark.Get())
        mark->SetActive(tag == MISS_COLOR);
    if (tag == DEFAULT_COLOR)
        _button->SetInteractable(true);
}

}  // namespace tarvel::UI::UIKeyboard
