#pragma once
/// A one-line text field. A touch gives it the keyboard focus (one field at a time); typed text,
/// deletions and Enter reach the focused field. Each notification carries the text and is raised
/// from one private function.

#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class InputField : public Selectable {
public:
    Event<const std::u16string&> onValueChanged;
    Event<const std::u16string&> onSelect;
    Event<const std::u16string&> onSubmit;
    Event<const std::u16string&> onDeselect;

    const std::u16string& GetText() const { return _text; }
    /// Sets the text as if typed: raises onValueChanged when it changes.
    void SetText(std::u16string text);
    void SetTextWithoutNotify(std::u16string text) { _text = std::move(text); }
    /// Longest text the player can type; 0: no limit.
    void SetCharacterLimit(std::size_t limit) { _characterLimit = limit; }

    bool IsFocused() const { return _focused; }
    /// Takes the keyboard focus (raising onSelect); the field that had it loses it.
    void Select();
    /// Gives up the focus (raising onDeselect).
    void Deselect();
    /// The player typed `text` into the focused field: onValueChanged once per character taken.
    void Type(std::u16string_view text);
    /// The player deleted the last character.
    void Backspace();
    /// The player pressed Enter: onSubmit, then the focus goes.
    void Submit();

    /// The field that has the keyboard focus, or nullptr.
    static InputField* Focused();

protected:
    void OnPointerClick(glm::vec2 point) override;
    void OnDisable() override;

private:
    // The one place each notification is raised.
    void NotifyValueChanged() { onValueChanged.Invoke(_text); }
    void NotifySelect() { onSelect.Invoke(_text); }
    void NotifySubmit() { onSubmit.Invoke(_text); }
    void NotifyDeselect() { onDeselect.Invoke(_text); }

    std::u16string _text;
    std::size_t _characterLimit = 0;
    bool _focused = false;
};

}  // namespace engine::ui
