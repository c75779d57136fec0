/*
 * Each frame compares the screen's size and the camera's view with the values remembered from the
 * last adjustment, and goes on only when one differs. The ratio is then cached before the size is
 * set, because both the square-screen rule and the framing of the boxes read the cached ratio.
 */
#include "game/utils/CameraSizeAdjuster.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Screen.h"

namespace tarvel::Utils {

void CameraSizeAdjuster::Update() {
    const bool screenChanged =
        engine::render::Screen::Height() != _screenHeight || engine::render::Screen::Width() != _screenWidth;
    const engine::render::Camera* target = camera.Get();
    const bool cameraMoved = !framed.empty() && target && target->View() != _framedFrom;
    if (!screenChanged && !cameraMoved)
        return;
    CacheCurrentScreenSize();
    ChangeCameraSize();
}

void CameraSizeAdjuster::CacheCurrentScreenSize() {
    _screenHeight = engine::render::Screen::Height();
    _screenWidth = engine::render::Screen::Width();
    _aspectRatio = static_cast<float>(_screenHeight) / static_cast<float>(_screenWidth);
}

float CameraSizeAdjuster::FramingSize() const {
    const engine::render::Camera* target = camera.Get();
    if (!target || framed.empty())
        return 0.0f;
    // The view is symmetric about the camera's axis: a point at (x, y) in view space is seen when
    // |y| <= size and |x| <= size * width / height.
    const glm::mat4 view = target->View();
    float size = 0.0f;
    for (const FramedBox& box : framed)
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 point((corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                  (corner & 4) ? box.max.z : box.min.z);
            const glm::vec4 seen = view * glm::vec4(point, 1.0f);
            // On a screen 1000 wide and 2000 high the ratio is 2, so a corner at x = 3 needs size
            // 6, while one at y = 3 needs 3.
            size = std::max({size, std::abs(seen.y), std::abs(seen.x) * _aspectRatio});
        }
    return size;
}

void CameraSizeAdjuster::ChangeCameraSize() {
    engine::render::Camera* target = camera.Get();
    if (!target)
        return;
    const float ruleSize = _aspectRatio * squareScreenCameraSize;
    target->SetOrthographicSize(std::max(ruleSize, FramingSize()));
    // Update compares the camera's view with this one, so a camera that stays put costs no further
    // adjustment.
    if (!framed.empty())
        _framedFrom = target->View();
}

}  // namespace tarvel::Utils
