#include "game/scene/Layout.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::SceneSetup {

engine::Object& Panel(engine::Scene& scene, engine::Object* parent, const std::string& name,
                      const Placement& place) {
    engine::Object& object = scene.CreateObject(name, parent);
    auto& transform = object.AddComponent<engine::ui::RectTransform>();
    transform.Place(place.anchor, place.size, place.position);
    transform.SetPivot(place.pivot);
    return object;
}

engine::Object& Filled(engine::Scene& scene, engine::Object* parent, const std::string& name) {
    engine::Object& object = scene.CreateObject(name, parent);
    object.AddComponent<engine::ui::RectTransform>().Stretch();
    return object;
}

engine::ui::Image& AddImage(engine::Object& object, const engine::ui::Color& color, bool catchesTouches) {
    auto& image = object.AddComponent<engine::ui::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(catchesTouches);
    return image;
}

engine::ui::Text& AddText(engine::Object& object, const std::u16string& text, float fontSize,
                          const engine::ui::Color& color) {
    auto& label = object.AddComponent<engine::ui::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetBold(true);  // the screens' one face so far
    return label;
}

UI::UIutils::UITextPanel& AddTextPanel(engine::Object& object, const std::u16string& text, float fontSize,
                                       const Palette& palette) {
    auto& panel = object.AddComponent<UI::UIutils::UITextPanel>();
    panel._text = AddText(object, text, fontSize, palette.ink);
    return panel;
}

engine::ui::Button& AddButton(engine::Scene& scene, engine::Object& object, const std::u16string& label,
                              float fontSize, const Palette& palette) {
    AddImage(object, palette.accent, true);
    auto& button = object.AddComponent<engine::ui::Button>();
    AddText(Filled(scene, &object, "Label"), label, fontSize, palette.ink);
    return button;
}

engine::Animator& AddAnimator(engine::Object& object,
                              std::shared_ptr<const engine::AnimatorController> controller) {
    auto& animator = object.AddComponent<engine::Animator>();
    animator.SetController(std::move(controller));
    return animator;
}

}  // namespace tarvel::SceneSetup
