#include "engine/ui/InputField.h"

#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "engine/ui/Text.h"

namespace engine::ui {
namespace {

Weak<InputField>& FocusedField() {
    static Weak<InputField> focused;
    return focused;
}

}  // namespace

void InputField::SetText(std::u16string text) {
    if (_characterLimit && text.size() > _characterLimit)
        text.resize(text::CharacterCut(text, _characterLimit));
    if (text == _text)
        return;
    _text = std::move(text);
    NotifyValueChanged();
}

void InputField::SetTextWithoutNotify(std::u16string text) {
    _text = std::move(text);
    ShowText();
}

void InputField::SetTextComponent(Text& label) {
    _label = label;
    ShowText();
}

void InputField::ShowText() {
    _lastEdit = Time::UnscaledNow();
    if (Text* label = _label.Get())
        label->SetText(_composition.empty() ? _text : _text + _composition);
}

InputField* InputField::Focused() {
    return FocusedField().Get();
}

void InputField::Select() {
    if (_focused)
        return;
    if (InputField* other = Focused())
        other->Deselect();
    _focused = true;
    _textAtFocus = _text;
    _allSelected = !_text.empty();
    FocusedField() = Weak<InputField>(this);
    _lastEdit = Time::UnscaledNow();
    NotifySelect();
}

void InputField::Cancel() {
    if (!_focused)
        return;
    if (_text != _textAtFocus)
        SetText(_textAtFocus);
    Deselect();
}

void InputField::Deselect() {
    if (!_focused)
        return;
    _focused = false;
    _allSelected = false;
    if (Focused() == this)
        FocusedField() = nullptr;
    if (!_composition.empty()) {
        _composition.clear();
        ShowText();
    }
    NotifyDeselect();
}

void InputField::Type(std::u16string_view text) {
    if (!_focused)
        return;
    if (!_composition.empty()) {
        _composition.clear();
        ShowText();
    }
    if (text.empty())
        return;
    ReplaceSelection();
    // The whole text first, so that each character is seen whole: a surrogate pair, or a letter
    // and the accent typed after it, is one character. Then one notification at the end of each
    // character taken, with the text up to there.
    const std::size_t before = _text.size();
    std::u16string typed = _text;
    typed.append(text);
    std::size_t end = typed.size();
    if (_characterLimit && end > _characterLimit)
        end = text::CharacterCut(typed, _characterLimit);
    text::CharacterBreaks breaks(typed);
    for (std::size_t at = breaks.Following(before); at <= end && at > before; at = breaks.Following(at)) {
        _text.assign(typed, 0, at);
        NotifyValueChanged();
        if (at == typed.size())
            break;
    }
}

void InputField::ReplaceSelection() {
    if (_allSelected)
        _text.clear();
    _allSelected = false;
}

void InputField::Backspace() {
    if (!_focused || _text.empty())
        return;
    if (_allSelected) {
        ReplaceSelection();
        NotifyValueChanged();
        return;
    }
    // The whole character goes: both units of a surrogate pair, a letter with its accents, an
    // emoji with its modifiers.
    _text.resize(text::CharacterBreaks(_text).Preceding(_text.size()));
    NotifyValueChanged();
}

void InputField::Submit() {
    if (!_focused)
        return;
    // Handlers run while the field still has the focus, and get the text without any composition
    // under way.
    NotifySubmit();
    Deselect();
}

void InputField::SetComposition(std::u16string composing) {
    if (!_focused || composing == _composition)
        return;
    // The first composed text removes the selection for good: dropping the composition later does
    // not bring the old text back.
    if (!composing.empty() && _allSelected) {
        ReplaceSelection();
        NotifyValueChanged();
    }
    _composition = std::move(composing);
    ShowText();
}

void InputField::OnPointerClick(glm::vec2) {
    // The first touch focuses with the text selected; a touch on the focused field puts the caret
    // at the end.
    if (_focused)
        PlaceCaretAtEnd();
    Select();
}

void InputField::OnDisable() {
    Deselect();
}

}  // namespace engine::ui
