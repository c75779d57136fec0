#pragma once
/// Pointer input: a touch (a mouse click in the window) at a canvas point goes to the topmost active
/// raycast target under it, in drawing order (later siblings and children draw on top), where it is
/// drawn: the scales and rotations of objects move what they catch as they move what they draw. The
/// nearest widget at or above that target takes the touch if it is interactable; a target with no
/// widget (an overlay) swallows it. A touch outside the focused input field takes the focus away.
///
/// The window reports a touch in steps: `Down` holds the widget under the finger, `Move` drags it,
/// `Up` lets it go and clicks it when the finger is still over it. One widget is held at a time.
/// `Touch` is down and up at once: a click, with nothing held before or after.

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Object.h"

namespace engine {
class Scene;
}

namespace engine::ui {

class Selectable;

struct TouchResult {
    Object* target = nullptr;      ///< the topmost raycast target under the point, if any
    Selectable* widget = nullptr;  ///< the widget that took the touch, if any
    /// Why nothing was pressed, for tools that report it: "" when a widget took the touch.
    std::string refusal;
};

class Pointer {
public:
    /// A touch at `point` (canvas pixels).
    static TouchResult Touch(Scene& scene, glm::vec2 point);
    /// A touch at the centre of the object's rect, as a finger aiming at it would make.
    static TouchResult TouchCenterOf(Object& object);

    /// The pointer went down at `point`: the widget that takes it (as `Touch` says) is held. A widget
    /// still held from before is let go first.
    static TouchResult Down(Scene& scene, glm::vec2 point);
    /// What a touch at `point` would reach, touching nothing and leaving the focus where it is: for a
    /// pointer that hovers (the mouse's look over a button or a text field).
    static TouchResult Under(Scene& scene, glm::vec2 point);
    /// The pointer moved to `point`: the held widget, if any, is dragged there.
    static void Move(Scene& scene, glm::vec2 point);
    /// The pointer went up at `point`: the held widget is let go, and clicked when it is still the
    /// widget that would take a touch there. `widget` is the one clicked, if any.
    static TouchResult Up(Scene& scene, glm::vec2 point);
    /// The widget a touch at `point` would go to, interactable or not, or nullptr (nothing there,
    /// or an overlay); touches nothing and moves no focus.
    static Selectable* WidgetAt(Scene& scene, glm::vec2 point);
    /// The topmost raycast target at `point` (a widget's graphic, an overlay), or nullptr.
    static Object* TargetAt(Scene& scene, glm::vec2 point);
    /// Lets the held widget go without a click.
    static void Cancel();
    /// The widget held now, or nullptr.
    static Selectable* Held();
};

}  // namespace engine::ui
