#pragma once
/// Pointer input: a touch (a mouse click in the window) at a canvas point goes to the topmost active
/// raycast target under it, in drawing order (later siblings and children draw on top). The nearest
/// widget at or above that target takes the touch if it is interactable; a target with no widget
/// (an overlay) swallows it. A touch outside the focused input field takes the focus away.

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
};

}  // namespace engine::ui
