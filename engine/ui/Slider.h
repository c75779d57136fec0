#pragma once
/// A slider over a range of values; a touch sets the value by where it lands along the slider, and a
/// finger held on it drags the value along. The slider shows its value on the parts it is given: a
/// fill image filled up to the value, and a handle whose anchors move to the value along the track.

#include "engine/core/Event.h"
#include "engine/core/Weak.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Image;
class RectTransform;

class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float Value() const { return _value; }
    /// Clamps to the range; raises onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetRange(float minValue, float maxValue);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }
    /// The step of Nudge: a tenth of the range unless set; a step of 0 or less goes back to that.
    void SetStep(float step) { _step = step; }
    float Step() const { return _step > 0 ? _step : (_max - _min) / 10.0f; }
    /// Moves the value one step up (`direction` > 0) or down (< 0), as a key or a controller's pad
    /// does, to the nearest whole step and no further than the range; raises onValueChanged when it
    /// changes.
    void Nudge(int direction);
    /// Where the value lies in the range, 0..1.
    float NormalizedValue() const { return _max > _min ? (_value - _min) / (_max - _min) : 0.0f; }

    /// The image filled from the left up to the value (its fill amount follows it).
    void SetFillImage(Image& fill);
    /// The handle, a child rect whose anchors' x the slider sets to the value (its pivot stays).
    void SetHandle(RectTransform& handle);

protected:
    /// A touch sets the value by where it lands along the slider.
    void OnPointerClick(glm::vec2 point) override;
    void OnPointerDown(glm::vec2 point) override { SetValueAt(point); }
    /// Beyond either end the value stays at that end.
    void OnPointerDrag(glm::vec2 point) override { SetValueAt(point); }

private:
    void SetValueAt(glm::vec2 point);
    /// Brings the fill and the handle to the value.
    void ShowValue();
    /// The one place onValueChanged is raised.
    void NotifyValueChanged() { onValueChanged.Invoke(_value); }

    float _min = 0;
    float _max = 1;
    float _value = 0;
    float _step = 0;
    Weak<Image> _fill;
    Weak<RectTransform> _handle;
};

}  // namespace engine::ui
