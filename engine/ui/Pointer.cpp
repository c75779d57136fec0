#include "engine/ui/Pointer.h"

#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

/// Walks the tree in drawing order and keeps the last raycast target that contains the point.
void FindTopmost(Object& object, glm::vec2 point, Object*& topmost) {
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    if (const Graphic* graphic = object.GetComponent<Graphic>()) {
        if (graphic->Enabled() && graphic->RaycastTarget())
            if (const auto* rect = object.GetComponent<RectTransform>();
                rect && rect->WorldRect().Contains(point))
                topmost = &object;
    }
    for (Object* child : object.Children()) FindTopmost(*child, point, topmost);
}

}  // namespace

TouchResult Pointer::Touch(Scene& scene, glm::vec2 point) {
    LayoutPass(scene);
    TouchResult result;
    for (Object* root : scene.Roots())
        if (root->GetComponent<Canvas>())
            FindTopmost(*root, point, result.target);

    Selectable* widget = nullptr;
    for (Object* at = result.target; at && !widget; at = at->Parent())
        widget = at->GetComponent<Selectable>();

    InputField* focused = InputField::Focused();
    if (focused && widget != focused)
        focused->Deselect();

    if (!result.target) {
        result.refusal = "nothing to touch there";
    } else if (!widget) {
        result.refusal = "'" + result.target->Name() + "' lies over it";
    } else if (!widget->Interactable() || !widget->IsActiveAndEnabled()) {
        result.refusal = "'" + widget->Owner().Name() + "' is not pressable";
    } else {
        result.widget = widget;
        widget->OnPointerClick(point);
    }
    return result;
}

TouchResult Pointer::TouchCenterOf(Object& object) {
    LayoutPass(object.GetScene());
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect)
        return {nullptr, nullptr, "'" + object.Name() + "' has no rect"};
    const Rect area = rect->WorldRect();
    const glm::vec2 center = area.Center();
    glm::vec2 canvas = Canvas::DEFAULT_SIZE;
    for (const Object* at = &object; at; at = at->Parent())
        if (const auto* root = at->GetComponent<Canvas>())
            canvas = root->Size();
    if (center.x < 0 || center.y < 0 || center.x > canvas.x || center.y > canvas.y)
        return {nullptr, nullptr, "'" + object.Name() + "' is off screen"};
    return Touch(object.GetScene(), center);
}

}  // namespace engine::ui
