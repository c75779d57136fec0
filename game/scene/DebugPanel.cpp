/*
 * Turns a layout file into the debug panel in two stages. LoadDebugLayout runs while
 * LoadSceneContent gathers the content and leaves its result in the content's `debug` field;
 * BuildDebugPanel later reads the numbers from there and opens no file. The builder creates the
 * widgets and hands them to the cheats components, which hold the behaviour behind the button and
 * the slider.
 */
#include "game/scene/DebugPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "game/scene/GameScene.h"
#include "game/scene/LayoutFile.h"
#include "game/scriptable/ContentFile.h"
#include "game/ui/Cheats/Cheats.h"

namespace tarvel::SceneSetup {

DebugLayout LoadDebugLayout(const std::string& path, const TypeScale& types) {
    LayoutFile file(path, types);
    DebugLayout layout;
    layout.panel = file.Place("DebugPanel");
    layout.title = file.PlaceText("Title");
    layout.resetSaveButton = file.PlaceText("ResetSaveButton");
    layout.timeScaleLabel = file.PlaceText("TimeScaleLabel");
    layout.timeScaleSlider = file.Place("TimeScaleSlider");
    layout.timeScaleMax = file.Positive("TimeScaleSlider", "max");
    layout.timeScaleStart = file.Positive("TimeScaleSlider", "start");
    // Stays after the last read, since it judges the file by what has been read up to this point.
    file.CheckAllRead();
    // Both values are needed before they can be compared. Equal values pass: with a max of 4, a
    // start of 4 is accepted and 5 throws.
    if (layout.timeScaleStart > layout.timeScaleMax)
        throw Scriptable::ContentError(path + ": TimeScaleSlider: 'start' must not be above 'max'");
    return layout;
}

void BuildDebugPanel(engine::Scene& scene, engine::Object& canvas, const SceneContent& content,
                     SceneObjects& built) {
    const DebugLayout& layout = content.debug;
    const Style& style = content.style;
    engine::Object& panel = Panel(scene, &canvas, "DebugPanel", layout.panel);
    AddCard(panel, style, true);  // touches on the panel stay on it
    Localize(AddText(Panel(scene, &panel, "Title", layout.title.place), u"", layout.title.fontSize,
                     style.palette.ink),
             "debug.title");

    engine::Object& reset = Panel(scene, &panel, "ResetSaveButton", layout.resetSaveButton.place);
    engine::ui::Button& resetButton =
        AddSecondaryButton(scene, reset, Tr("debug.resetSave"), layout.resetSaveButton.fontSize, style);
    LocalizeButton(resetButton, "debug.resetSave");
    reset.AddComponent<UI::Cheats::UIResetSaveButton>()._button = resetButton;

    engine::Object& sliderObject = Panel(scene, &panel, "TimeScaleSlider", layout.timeScaleSlider);
    engine::ui::Image& fill = AddProgressBar(scene, sliderObject, style);
    sliderObject.GetComponent<engine::ui::Image>()->SetRaycastTarget(true);  // the slider takes its touches
    auto& slider = sliderObject.AddComponent<engine::ui::Slider>();
    slider.SetRange(0.0f, layout.timeScaleMax);
    // The range is set first, so the start value lands in a slider that already reaches up to
    // `max`.
    slider.SetValueWithoutNotify(layout.timeScaleStart);
    auto& timeScale = sliderObject.AddComponent<UI::Cheats::UITimeScale>();
    timeScale._TimeScaleSlider = slider;
    timeScale._fill = fill;
    timeScale._valueText = AddTextPanel(Panel(scene, &panel, "TimeScaleLabel", layout.timeScaleLabel.place),
                                        u"", layout.timeScaleLabel.fontSize, style);

    // Hidden once its children are in place; the reference kept in `built` lets the caller show it
    // later.
    panel.SetActive(false);
    built.debugPanel = panel;
}

}  // namespace tarvel::SceneSetup
