#include "game/ui/Cheats/Cheats.h"

#include <cmath>
#include <string>

#include "engine/core/Bind.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveUtils.h"

namespace tarvel::UI::Cheats {

void UIResetSaveButton::Awake() {
    _button->onClick += engine::Bind(*this, &UIResetSaveButton::ResetSave);
}

void UIResetSaveButton::ResetSave() {
    (void)Utils::SaveUtils::ClearSave();  // a failure is logged, and the button stays
}

void UITimeScale::Awake() {
    _TimeScaleSlider->onValueChanged += &UITimeScale::UpdateTimeScale;
    _TimeScaleSlider->onValueChanged +=
        engine::Bind(*this, [](UITimeScale& scale, float) { scale.ShowValue(); });
    ShowValue();
}

void UITimeScale::UpdateTimeScale(float value) {
    engine::Time::SetTimeScale(value);
}

void UITimeScale::ShowValue() {
    const engine::ui::Slider& slider = *_TimeScaleSlider;
    if (_valueText) {
        // One decimal: the slider sets any value, the label needs only a glance.
        const long tenths = std::lround(slider.Value() * 10.0f);
        _valueText->SetText(u"Time scale \u00d7" + engine::text::ToUtf16(std::to_string(tenths / 10) + "." +
                                                                         std::to_string(tenths % 10)));
    }
    if (_fill) {
        const float span = slider.MaxValue() - slider.MinValue();
        _fill->SetFillAmount(span > 0 ? (slider.Value() - slider.MinValue()) / span : 0.0f);
    }
}

}  // namespace tarvel::UI::Cheats
