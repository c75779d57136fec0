#pragma once
/// The base of everything drawn on a canvas (images, text labels). A graphic that is a raycast
/// target catches touches: the topmost one under a finger gets the touch, so an overlay image keeps
/// touches off whatever lies under it.

#include <glm/vec4.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

using Color = glm::vec4;

class Graphic : public Component {
public:
    const Color& GetColor() const { return _color; }
    void SetColor(const Color& color) { _color = color; }
    bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }

protected:
    explicit Graphic(bool raycastTarget) : Component(false), _raycastTarget(raycastTarget) {}

private:
    Color _color{1.0f, 1.0f, 1.0f, 1.0f};
    bool _raycastTarget;
};

}  // namespace engine::ui
