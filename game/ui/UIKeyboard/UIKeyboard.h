#pragma once
/// The on-screen keyboard of the battle screen and the referee of every letter: one key per letter
/// of the pack's alphabet, the hidden word, and the judging of each press against it. Both sides
/// press the same keys: the player by touch, the computer opponent through `SetButtonCheckedByChar`.
/// A blocker overlay keeps the player's touches off the keys while it is not the player's moment.

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/managers/BattleKeyboard.h"
#include "game/managers/Turn.h"
#include "game/scriptable/LanguagePack.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UIKeyboard {

class UIKeyButton;

class UIKeyboard : public Managers::BattleKeyboard {
public:
    static constexpr std::u16string_view ENGLISH_ALPHABET = Scriptable::LanguagePack::ENGLISH_ALPHABET;
    static constexpr std::u16string_view RUSSIAN_ALPHABET = Scriptable::LanguagePack::RUSSIAN_ALPHABET;

    /// The keyboard of the scene: the first live one created.
    static engine::Weak<UIKeyboard> Instance();

    // Scene references
    engine::Template _keysPrefab;  ///< one key: a UIKeyButton and a Button on its root
    engine::Weak<engine::Object> _content;
    engine::Weak<engine::Object> _blocker;

    // The events, the hidden word and the lock: see Managers::BattleKeyboard.
    const std::u16string& Alphabet() const override { return _alphabet; }
    const std::vector<engine::Weak<UIKeyButton>>& Keys() const { return _keys; }

    /// Sets up the keys and the word of a new battle; the keys stay blocked for the first 5 s.
    void FirstTurn(const std::u16string& firstWord) override;
    /// Shows or hides the blocker overlay.
    void SetBlockerTo(bool to) override;
    bool BlockerShown() const;
    /// Judges one pressed letter for the side that holds the turn.
    void ButtonChecked(char16_t key, UIKeyButton& button);
    /// The computer opponent's press of the key `ch`, through the blocker. Exactly one key must
    /// carry `ch`: anything else is a programming error (fatal).
    void SetButtonCheckedByChar(char16_t ch) override;

protected:
    void Awake() override;

private:
    void UpdateAlphabet();
    void InstantiateKeys();
    void InstantiateKey(char16_t ch);
    void DestroyKeys();
    void ClearKeys();
    void Passed(char16_t key);
    void NotPassed(char16_t key);
    void InvokeHitted(Managers::Turn at);
    void DestoyPlate(Managers::Turn at);

    std::u16string _alphabet{ENGLISH_ALPHABET};
    int _hitsInARow = 0;  ///< of the side on turn: each raises the hit's chime a step
    std::vector<engine::Weak<UIKeyButton>> _keys;
};

class UIKeyButton : public engine::Component {
public:
    static constexpr const char* DEFAULT_COLOR = "default";
    static constexpr const char* HIT_COLOR = "hit";
    static constexpr const char* MISS_COLOR = "miss";
    /// A key's object is named this and its letter (UTF-8), so that scripts and the physical keyboard
    /// can find the key of a letter.
    static constexpr const char* OBJECT_NAME_PREFIX = "Key_";

    // Scene references
    engine::Weak<engine::ui::Text> _charField;
    engine::Weak<UIutils::UIImageColorKeyDep> _imageColorKeyDep;  ///< may be absent
    /// Optional marks shown with the "hit" and the "miss" colour, so that a pressed key tells the
    /// two apart by shape as well; an unpressed key shows neither.
    engine::Weak<engine::Object> _hitMark;
    engine::Weak<engine::Object> _missMark;

    char16_t _key() const { return _letter; }
    bool Pressable() const { return _button && _button->Interactable(); }

    void SetContent(char16_t key, UIKeyboard& keyboard);
    void DefaultHighlight() { PaintHighlight(DEFAULT_COLOR); }
    void UpdateHighlight(bool isHitted) { PaintHighlight(isHitted ? HIT_COLOR : MISS_COLOR); }
    /// The press: by the player's touch, or by the opponent directly.
    void ClickEvent();
    /// How long a refused key's flash lasts, in seconds of real time.
    static constexpr float FLASH_SECONDS = 0.3f;
    /// Shows that the key was refused while the keyboard is locked: it swells and settles again
    /// over FLASH_SECONDS. Traced as {"kind":"keyFlash","letter":...}.
    void Flash();
    bool Flashing() const { return _flashLeft > 0; }

protected:
    void Update() override;

private:
    void PaintHighlight(const std::string& tag);

    engine::Weak<engine::ui::Button> _button;
    char16_t _letter = 0;
    engine::Weak<UIKeyboard> _keyboard;
    float _flashLeft = 0;  ///< seconds of the flash still to show
};

}  // namespace tarvel::UI::UIKeyboard
