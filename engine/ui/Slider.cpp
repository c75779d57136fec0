/*
 * Keeps a value within a range and shows it on an optional fill and handle. Touches and drags
 * become values in SetValueAt and go through SetValue, which updates the parts before raising the
 * event and stays silent when the clamped value is unchanged.
 */
#include "engine/ui/Slider.h"

#include <algorithm>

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
    // std::clamp needs ordered bounds: a range of 5 to 2 becomes 5 to 5. A value moved by the new
    // range raises no event.
    _max = std::max(minValue, maxValue);
    _value = std::clamp(_value, _min, _max);
    ShowValue();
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
    // On a track from 100 to 300, x = 150 gives 0.25, which is 2.5 in a range of 0 to 10. A track
    // without width gives the minimum.
    const float t = width > 0 ? (point.x - area.min.x) / width : 0;
    SetValue(_min + std::clamp(t, 0.0f, 1.0f) * (_max - _min));
}

}  // namespace engine::ui
