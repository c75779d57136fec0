#pragma once
/// A slider over a range of values; a touch sets the value by where it lands along the slider.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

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

protected:
    /// A touch sets the value by where it lands along the slider.
    void OnPointerClick(glm::vec2 point) override;

private:
    /// The one place onValueChanged is raised.
    void NotifyValueChanged() { onValueChanged.Invoke(_value); }

    float _min = 0;
    float _max = 1;
    float _value = 0;
};

}  // namespace engine::ui
