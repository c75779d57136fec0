/*
 * Computes the scale and offset that centre a canvas in a window, and inverts them to map window
 * points back.
 */
#include "engine/render/CanvasFit.h"

#include <algorithm>

namespace engine::render {

CanvasFit CanvasFit::Of(glm::vec2 canvasSize, glm::vec2 windowSize) {
    CanvasFit fit;
    fit.canvasSize = canvasSize;
    if (canvasSize.x <= 0 || canvasSize.y <= 0 || windowSize.x <= 0 || windowSize.y <= 0)
        return fit;
    // The tighter axis decides: 800 by 600 in 1920 by 1080 gives min(2.4, 1.8) = 1.8 and origin
    // (240, 0).
    fit.scale = std::min(windowSize.x / canvasSize.x, windowSize.y / canvasSize.y);
    fit.origin = (windowSize - canvasSize * fit.scale) * 0.5f;
    return fit;
}

std::optional<glm::vec2> CanvasFit::ToCanvas(glm::vec2 windowPoint) const {
    // Scale stays 0 when Of got an empty size, so this also guards the division.
    if (scale <= 0)
        return std::nullopt;
    const glm::vec2 point = (windowPoint - origin) / scale;
    if (point.x < 0 || point.y < 0 || point.x > canvasSize.x || point.y > canvasSize.y)
        return std::nullopt;
    return point;
}

}  // namespace engine::render
