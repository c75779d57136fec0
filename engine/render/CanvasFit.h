#pragma once
/// Where the canvas lands in a window: scaled to fit whole, centred, with bars on the two sides that
/// are left over (letterboxing). Window points are continuous: the window pixel (x, y) covers the
/// square from (x, y) to (x + 1, y + 1), with its centre at (x + 0.5, y + 0.5).

#include <glm/vec2.hpp>
#include <optional>

namespace engine::render {

struct CanvasFit {
    glm::vec2 canvasSize{0.0f};
    glm::vec2 origin{0.0f};  ///< window point of the canvas's top-left corner
    float scale = 0;         ///< window pixels per canvas pixel; 0 for a window of no area

    /// The largest fit of `canvasSize` inside `windowSize`, centred.
    static CanvasFit Of(glm::vec2 canvasSize, glm::vec2 windowSize);

    /// The canvas point under a window point, or nothing when the point lies on a bar or outside.
    std::optional<glm::vec2> ToCanvas(glm::vec2 windowPoint) const;
    glm::vec2 ToWindow(glm::vec2 canvasPoint) const { return origin + canvasPoint * scale; }
    /// The canvas's size in window pixels.
    glm::vec2 Size() const { return canvasSize * scale; }
};

}  // namespace engine::render
