/*
 * Turns touches and typed text into widget state and the events that announce it. At most one
 * input field is tracked as focused: selecting another deselects the old one first, and typing,
 * deleting and submitting do nothing on a field without focus. New text, focus and slider values
 * are stored before their events, so a listener reads the new state.
 */
#include "engine/ui/Widgets.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

Weak<InputField>& FocusedField() {
    static Weak<InputField> focused;
    return focused;
}

}  // namespace

void Button::OnPointerClick(glm::vec2) {
    onClick.Invoke();
}

void InputField::SetText(std::u16string text) {
    if (_characterLimit && text.size() > _characterLimit)
        text.resize(_characterLimit);
    if (text == _text)
        return;
    _text = std::move(text);
    onValueChanged.Invoke(_text);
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
    onSelect.Invoke(_text);
}

void InputField::Deselect() {
    if (!_focused)
        return;
    // Cleared before the event, so a listener that calls Deselect again returns at once instead of
    // recursing.
    _focused = false;
    if (Focused() == this)
        FocusedField() = nullptr;
    onDeselect.Invoke(_text);
}

void InputField::Type(std::u16string_view text) {
    if (!_focused)
        return;
    for (char16_t c : text) {
        if (_characterLimit && _text.size() >= _characterLimit)
            break;
        _text.push_back(c);
        onValueChanged.Invoke(_text);
    }
}

void InputField::Backspace() {
    if (!_focused || _text.empty())
        return;
    _text.pop_back();
    onValueChanged.Invoke(_text);
}

void InputField::Submit() {
    if (!_focused)
        return;
    onSubmit.Invoke(_text);
    Deselect();
}

void InputField::OnPointerClick(glm::vec2) {
    Select();
}

void InputField::OnDisable() {
    Deselect();
}

void Slider::SetValue(float value) {
    const float clamped = std::clamp(value, _min, _max);
    if (clamped == _value)
        return;
    _value = clamped;
    onValueChanged.Invoke(_value);
}

void Slider::SetValueWithoutNotify(float value) {
    _value = std::clamp(value, _min, _max);
}

void Slider::SetRange(float minValue, float maxValue) {
    _min = minValue;
    // std::clamp needs ordered bounds, so a maximum below the minimum becomes the minimum. The
    // value then follows without an event.
    _max = std::max(minValue, maxValue);
    _value = std::clamp(_value, _min, _max);
}

void Slider::OnPointerClick(glm::vec2 point) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    const Rect area = rect->WorldRect();
    const float width = area.Size().x;
    // A width of zero gives the minimum instead of a division by zero. With a range of 0 to 10 and
    // an area from x 100 to 300, a touch at 150 gives t = 0.25 and the value 2.5.
    const float t = width > 0 ? (point.x - area.min.x) / width : 0;
    SetValue(_min + std::clamp(t, 0.0f, 1.0f) * (_max - _min));
}

}  // namespace engine::ui
