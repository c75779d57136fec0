#pragma once
/// The root of a UI tree: a rectangle of a fixed logical size (portrait, phone-like) that the window
/// scales to fit. Touches and drawing use canvas pixels.

#include <glm/vec2.hpp>

#include "engine/core/Component.h"

namespace engine::ui {

class Canvas : public Component {
public:
    Canvas() : Component(false) {}
    static constexpr glm::vec2 DEFAULT_SIZE{1080.0f, 1920.0f};

    glm::vec2 Size() const { return _size; }
    void SetSize(glm::vec2 size) { _size = size; }

private:
    glm::vec2 _size = DEFAULT_SIZE;
};

}  // namespace engine::ui
