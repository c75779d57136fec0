/*
 * Turns points on the canvas into touches on widgets. AimAt lays the scene out, finds the topmost
 * raycast target under the point, climbs from it to the nearest Selectable and either names that
 * widget or gives a refusal. Touch clicks at once, while Down, Move and Up spread a press over
 * several calls, joined by one held widget that is kept for the whole process, not per scene. Down
 * must come first, or Move and Up reach no widget.
 */
#include "engine/ui/Pointer.h"

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/Weak.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Weak, so a widget destroyed during a press reads back as nullptr. The initialiser of `resets`
// runs on the first call only and registers the callback that empties the slot on a process reset.
Weak<Selectable>& HeldWidget() {
    static Weak<Selectable> held;
    static const bool resets = (OnProcessReset([] { held = nullptr; }), true);
    (void)resets;
    return held;
}

struct Hit {
    Object* target = nullptr;
    glm::vec2 local{0.0f};  ///< the point in the target's own rect, before the poses above it
};

/// Walks the tree in drawing order and keeps the last raycast target whose drawn rect holds the point.
void FindTopmost(Object& object, glm::vec2 point, const Rect& parentRect, const CanvasTransform& parentPose,
                 Hit& topmost) {
    if (!object.ActiveSelf() || object.IsDestroying())
        return;
    Rect rect = parentRect;
    CanvasTransform pose = parentPose;
    if (const auto* transform = object.GetComponent<RectTransform>()) {
        rect = transform->RectIn(parentRect);
        pose = parentPose.Then(LocalPose(object, *transform, rect));
        if (const Graphic* graphic = object.GetComponent<Graphic>();
            graphic && graphic->Enabled() && graphic->RaycastTarget()) {
            glm::vec2 local;
            // A later hit overwrites an earlier one, so a child wins over its parent and a later
            // sibling over an earlier one.
            if (pose.Invert(point, local) && rect.Contains(local))
                topmost = {&object, local};
        }
    }
    // Children are visited even when the point misses this rect, so one that sticks out of its
    // parent can still be hit.
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        FindTopmost(object.Child(i), point, rect, pose, topmost);
}

/// The widget a touch at `point` goes to, or why none; takes the focus from a text field elsewhere.
struct Aim {
    TouchResult result;
    glm::vec2 local{0.0f};
};

Aim AimAt(Scene& scene, glm::vec2 point, bool dropFocus) {
    LayoutPass(scene);
    Aim aim;
    Hit hit;
    const Rect screen{{0.0f, 0.0f}, Canvas::DEFAULT_SIZE};
    for (Object* root : scene.Roots())
        if (root->GetComponent<Canvas>())
            FindTopmost(*root, point, screen, {}, hit);
    TouchResult& result = aim.result;
    result.target = hit.target;
    aim.local = hit.local;

    Selectable* widget = nullptr;
    for (Object* at = result.target; at && !widget; at = at->Parent())
        widget = at->GetComponent<Selectable>();

    InputField* focused = InputField::Focused();
    // Comes before the refusals, so a touch on empty space or on a widget that is not interactable
    // takes the focus away too.
    if (dropFocus && focused && widget != focused)
        focused->Deselect();

    if (!result.target) {
        result.refusal = "nothing to touch there";
    } else if (!widget) {
        result.refusal = "'" + result.target->Name() + "' lies over it";
    } else if (!widget->Interactable() || !widget->IsActiveAndEnabled()) {
        result.refusal = "'" + widget->Owner().Name() + "' is not pressable";
    } else {
        result.widget = widget;
    }
    return aim;
}

/// The point in the widget's own rect, before the poses of it and its ancestors.
glm::vec2 LocalPoint(const Selectable& widget, glm::vec2 point) {
    glm::vec2 local = point;
    // The hit may be a child with a pose of its own, so the point is worked out afresh for the
    // widget. If the pose cannot be inverted, the canvas point is passed on as it is.
    if (!CanvasTransformOf(widget.Owner()).Invert(point, local))
        return point;
    return local;
}

}  // namespace

TouchResult Pointer::Touch(Scene& scene, glm::vec2 point) {
    Aim aim = AimAt(scene, point, true);
    if (aim.result.widget)
        aim.result.widget->OnPointerClick(LocalPoint(*aim.result.widget, point));
    return aim.result;
}

TouchResult Pointer::TouchCenterOf(Object& object) {
    // Grids must be arranged first, since they decide where the centre lies.
    LayoutPass(object.GetScene());
    const auto* rect = object.GetComponent<RectTransform>();
    if (!rect)
        return {nullptr, nullptr, "'" + object.Name() + "' has no rect"};
    const glm::vec2 center = CanvasTransformOf(object).Apply(rect->WorldRect().Center());
    glm::vec2 canvas = Canvas::DEFAULT_SIZE;
    // The loop runs on to the root, so the outermost canvas gives the size.
    for (const Object* at = &object; at; at = at->Parent())
        if (const auto* root = at->GetComponent<Canvas>())
            canvas = root->Size();
    // The edges count as on screen: with a width of 1000, x = 1000 passes and 1001 is refused.
    if (center.x < 0 || center.y < 0 || center.x > canvas.x || center.y > canvas.y)
        return {nullptr, nullptr, "'" + object.Name() + "' is off screen"};
    return Touch(object.GetScene(), center);
}

TouchResult Pointer::Down(Scene& scene, glm::vec2 point) {
    // Clears an unfinished press, so that no earlier widget keeps its `_held` flag.
    Cancel();
    Aim aim = AimAt(scene, point, true);
    if (Selectable* widget = aim.result.widget) {
        widget->_held = true;
        HeldWidget() = Weak<Selectable>(widget);
        widget->OnPointerDown(LocalPoint(*widget, point));
    }
    return aim.result;
}

TouchResult Pointer::Under(Scene& scene, glm::vec2 point) {
    return AimAt(scene, point, false).result;
}

void Pointer::Move(Scene& /*scene*/, glm::vec2 point) {
    // No hit test: the drag stays with the held widget even when the finger has left it.
    if (Selectable* widget = Held())
        widget->OnPointerDrag(LocalPoint(*widget, point));
}

TouchResult Pointer::Up(Scene& scene, glm::vec2 point) {
    Selectable* held = Held();
    if (!held)
        return {nullptr, nullptr, "nothing was held"};
    // The press ends before the click, so a click handler already finds nothing held. `held` keeps
    // the widget for the comparison below.
    Cancel();
    Aim aim = AimAt(scene, point, false);
    if (aim.result.widget != held) {
        aim.result.widget = nullptr;
        // Another pressable widget under the finger leaves the refusal empty, so one is given
        // here; a refusal from AimAt stays.
        if (aim.result.refusal.empty())
            aim.result.refusal = "'" + held->Owner().Name() + "' was let go elsewhere";
        return aim.result;
    }
    held->OnPointerClick(LocalPoint(*held, point));
    return aim.result;
}

Object* Pointer::TargetAt(Scene& scene, glm::vec2 point) {
    LayoutPass(scene);
    Hit hit;
    const Rect screen{{0.0f, 0.0f}, Canvas::DEFAULT_SIZE};
    for (Object* root : scene.Roots())
        if (root->GetComponent<Canvas>())
            FindTopmost(*root, point, screen, {}, hit);
    return hit.target;
}

Selectable* Pointer::WidgetAt(Scene& scene, glm::vec2 point) {
    // Unlike AimAt, this returns a widget even when it is not interactable.
    for (Object* at = TargetAt(scene, point); at; at = at->Parent())
        if (auto* widget = at->GetComponent<Selectable>())
            return widget;
    return nullptr;
}

void Pointer::Cancel() {
    if (Selectable* widget = Held())
        widget->_held = false;
    HeldWidget() = nullptr;
}

Selectable* Pointer::Held() {
    return HeldWidget().Get();
}

}  // namespace engine::ui
