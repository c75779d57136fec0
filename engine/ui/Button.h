#pragma once
/// A push button: one click event per accepted touch.

#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {

class Button : public Selectable {
public:
    /// Raised once per accepted touch.
    Event<> onClick;

protected:
    void OnPointerClick(glm::vec2 point) override;
};

}  // namespace engine::ui
