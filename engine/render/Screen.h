#pragma once
/// The size of the screen the game is shown on, in pixels, for code that fits the view to it (a
/// camera's orthographic size). The window front end sets it from the drawable before each frame;
/// without a window it stays at the canvas's default, 1080 by 1920. Back to that at the process
/// reset.

#include <glm/vec2.hpp>

namespace engine::render {

class Screen {
public:
    static constexpr glm::ivec2 DEFAULT_SIZE{1080, 1920};

    static int Width() { return Size().x; }
    static int Height() { return Size().y; }
    static glm::ivec2 Size();
    static void SetSize(glm::ivec2 size);
};

}  // namespace engine::render
