#include "game/ui/Cheats/Cheats.h"

#include <cmath>
#include <string>

#include "engine/core/Bind.h"
#include "engine/core/Time.h"
#include "engine/platform/Text.h"
#include "game/managers/SaveUtils.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIPause/UIPauseCard.h"

namespace tarvel::UI::Cheats {

void UIResetSaveButton::Awake() {
    _button->onClick += engine::Bind(*this, &UIResetSaveButton::ResetSave);
}

void UIResetSaveButton::ResetSave() {
    (void)Utils::SaveUtils::ClearSave();  // a failure is logged, and the button stays
}

void UITimeScale::Awake() {
    // The scale setter is static and needs no component; the redraw uses this object's label and
    // fill, so it is bound to it.
    _TimeScaleSlider->onValueChanged += &UITimeScale::UpdateTimeScale;
    _TimeScaleSlider->onValueChanged +=
        engine::Bind(*this, [](UITimeScale& scale, float) { scale.ShowValue(); });
    // Draws the starting value, as no change event has come yet; this does not set the time scale.
    ShowValue();
}

void UITimeScale::UpdateTimeScale(float value) {
    // While paused the time stands still: the new scale waits for the resume.
    if (const auto pause = UIPause::UIPauseCard::Instance(); pause && pause->Paused()) {
        pause->SetScaleOnResume(value);
        return;
    }
    engine::Time::SetTimeScale(value);
}

void UITimeScale::ShowValue() {
    const engine::ui::Slider& slider = *_TimeScaleSlider;
    if (_valueText) {
        // One decimal: the slider sets any value, the label needs only a glance.
        const long tenths = std::lround(slider.Value() * 10.0f);
        const std::string scale = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
        _valueText->SetText(
            Scriptable::Texts::Format("debug.timeScale", {{"scale", engine::text::ToUtf16(scale)}}));
    }
    if (_fill) {
        const float span = slider.MaxValue() - slider.MinValue();
        _fill->SetFillAmount(span > 0 ? (slider.Value() - slider.MinValue()) / span : 0.0f);
    }
}

}  // namespace tarvel::UI::Cheats
