/*
 * Touch points and steps both become a value passed to SetValue, which clamps it, stops if nothing
 * changed, updates the fill and handle, and only then raises the event, so listeners find the
 * parts current. SetValueWithoutNotify and SetRange update the parts without an event.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::SetValue(float value) {
    const float clamped = std::clamp(value, _min, _max);
    if (clamped == _value)
        return;
    _value = clamped;
    ShowValue();
    NotifyValueChanged();
}

void Slider::SetValueWithoutNotify(float value) {
    _value = std::clamp(value, _min, _max);
    ShowValue();
}

void Slider::SetRange(float minValue, float maxValue) {
    _min = minValue;
    // A maximum below the minimum collapses the range: 5 and 2 give 5 to 5.
    _max = std::max(minValue, maxValue);
    _value = std::clamp(_value, _min, _max);
    ShowValue();
}

void Slider::Nudge(int direction) {
    const float step = Step();
    if (direction == 0 || step <= 0)
        return;
    // From the nearest whole step below (up) or above (down), so that a value set by a drag lands on
    // the steps after one press.
    const float steps = (_value - _min) / step;
    // The 1e-4 absorbs float error, so 2.99999 steps counts as 3 and goes up to 4. Between steps,
    // 3.4 goes up to 4 or down to 3.
    const float snapped = direction > 0 ? std::floor(steps + 1e-4f) + 1 : std::ceil(steps - 1e-4f) - 1;
    SetValue(_min + snapped * step);
}

void Slider::SetFillImage(Image& fill) {
    _fill = fill;
    ShowValue();
}

void Slider::SetHandle(RectTransform& handle) {
    _handle = handle;
    ShowValue();
}

void Slider::ShowValue() {
    const float at = NormalizedValue();
    if (Image* fill = _fill.Get())
        fill->SetFillAmount(at);
    if (RectTransform* handle = _handle.Get())
        handle->SetAnchors({at, handle->AnchorMin().y}, {at, handle->AnchorMax().y});
}

void Slider::OnPointerClick(glm::vec2 point) {
    SetValueAt(point);
}

void Slider::SetValueAt(glm::vec2 point) {
    const RectTransform* rect = GetComponent<RectTransform>();
    if (!rect)
        return;
    const Rect area = rect->WorldRect();
    const float width = area.Size().x;
    // A rect without width gives the minimum instead of dividing by zero.
    const float t = width > 0 ? (point.x - area.min.x) / width : 0;
    SetValue(_min + std::clamp(t, 0.0f, 1.0f) * (_max - _min));
}

}  // namespace engine::ui
