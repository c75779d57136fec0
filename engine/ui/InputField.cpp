#include "engine/ui/InputField.h"

#include "engine/core/Weak.h"

namespace engine::ui {
namespace {

Weak<InputField>& FocusedField() {
    static Weak<InputField> focused;
    return focused;
}

}  // namespace

void InputField::SetText(std::u16string text) {
    if (_characterLimit && text.size() > _characterLimit)
        text.resize(_characterLimit);
    if (text == _text)
        return;
    _text = std::move(text);
    NotifyValueChanged();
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
    FocusedField() = Weak<InputField>(this);
    NotifySelect();
}

void InputField::Deselect() {
    if (!_focused)
        return;
    _focused = false;
    if (Focused() == this)
        FocusedField() = nullptr;
    NotifyDeselect();
}

void InputField::Type(std::u16string_view text) {
    if (!_focused)
        return;
    for (char16_t c : text) {
        if (_characterLimit && _text.size() >= _characterLimit)
            break;
        _text.push_back(c);
        NotifyValueChanged();
    }
}

void InputField::Backspace() {
    if (!_focused || _text.empty())
        return;
    _text.pop_back();
    NotifyValueChanged();
}

void InputField::Submit() {
    if (!_focused)
        return;
    NotifySubmit();
    Deselect();
}

void InputField::OnPointerClick(glm::vec2) {
    Select();
}

void InputField::OnDisable() {
    Deselect();
}

}  // namespace engine::ui
