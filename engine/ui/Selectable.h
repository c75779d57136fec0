#pragma once
/// The base of every widget that takes touches (Button, InputField, Slider). A widget raises each
/// of its events from one place of its own; setters named `...WithoutNotify` change a value with no
/// event, for code that sets a widget's content without the player.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

/// A widget the pointer can press. A widget that is not interactable swallows the touch.
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

protected:
    friend class Pointer;
    Selectable() : Component(false) {}
    /// A touch landed on this widget (it is interactable, active and topmost under the finger).
    virtual void OnPointerClick(glm::vec2 point) = 0;

private:
    bool _interactable = true;
};

}  // namespace engine::ui
