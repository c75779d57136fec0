#pragma once
/// The base of every widget that takes touches (Button, InputField, Slider). A widget raises each
/// of its events from one place of its own; setters named `...WithoutNotify` change a value with no
/// event, for code that sets a widget's content without the player.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

/// A widget the pointer can press. A widget that is not interactable swallows the touch.
///
/// A touch comes in three steps when the window reports them apart (see Pointer): down over the
/// widget holds it, moves drag it, and up over it again clicks it; up elsewhere only lets it go.
/// A touch that comes whole (a script's, a test's) is a click alone. Points are canvas pixels in the
/// widget's own rect, before its scale and rotation.
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    /// True from the pointer going down over the widget until it goes up (or the widget is let go).
    bool IsHeld() const { return _held; }

protected:
    friend class Pointer;
    Selectable() : Component(false) {}
    /// A touch landed on this widget (it is interactable, active and topmost under the finger).
    virtual void OnPointerClick(glm::vec2 point) = 0;
    /// The pointer went down over the widget, which is held from now on.
    virtual void OnPointerDown(glm::vec2 /*point*/) {}
    /// The pointer moved while holding the widget, wherever it is now.
    virtual void OnPointerDrag(glm::vec2 /*point*/) {}

private:
    bool _interactable = true;
    bool _held = false;
};

}  // namespace engine::ui
