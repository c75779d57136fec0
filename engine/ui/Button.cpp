/*
 * Passes an accepted click on through onClick, without the touched point.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::OnPointerClick(glm::vec2) {
    onClick.Invoke();
}

}  // namespace engine::ui
