#pragma once
/// Debug widgets for testing the game by hand: a button that deletes the save file and a slider
/// that sets the game's time scale. The scene keeps them on a debug panel that players do not see.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::Cheats {

/// Deletes the save file when pressed (SaveUtils::ClearSave): the record in memory stays, so the
/// reset reaches the game at its next start, unless something is saved before.
class UIResetSaveButton : public engine::Component {
public:
    UIResetSaveButton() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::Button> _button;

protected:
    void Awake() override;

private:
    void ResetSave();
};

/// Sets the global time scale to the slider's value, unchanged, whenever it changes. The scale
/// holds until the slider moves again; it is not saved.
class UITimeScale : public engine::Component {
public:
    UITimeScale() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::Slider> _TimeScaleSlider;
    /// Optional: a label that reads the scale ("Time scale ×1.5") and the slider's fill.
    engine::Weak<UIutils::UITextPanel> _valueText;
    engine::Weak<engine::ui::Image> _fill;

    static void UpdateTimeScale(float value);

protected:
    void Awake() override;

private:
    /// Shows the slider's value on the label and the fill.
    void ShowValue();
};

}  // namespace tarvel::UI::Cheats
