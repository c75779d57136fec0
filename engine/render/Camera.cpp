/*
 * Turns the owner's pose and the orthographic settings into view and projection matrices, and
 * chains both to map world points to pixels. OnEnable and OnDisable maintain one list shared by
 * all scenes, which Active filters by scene.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/Scene.h"

namespace engine::render {
namespace {

std::vector<Camera*>& LiveCameras() {
    static std::vector<Camera*> live;
    return live;
}

}  // namespace

// The matrix columns are the rotated local axes, and local +Z points backwards. With forward (0,
// 0, -1) and up (0, 1, 0) they come out as x, y, z: the identity.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const glm::vec3 back = -glm::normalize(forward);
    const glm::vec3 right = glm::normalize(glm::cross(up, back));
    const glm::vec3 trueUp = glm::cross(back, right);
    return glm::quat_cast(glm::mat3(right, trueUp, back));
}

glm::mat4 Camera::View() const {
    const glm::mat4 place =
        glm::translate(glm::mat4(1.0f), Owner().Position()) * glm::mat4_cast(Owner().Rotation());
    return glm::inverse(place);
}

glm::mat4 Camera::Projection(float aspect) const {
    const float halfHeight = _orthographicSize;
    const float halfWidth = halfHeight * aspect;
    return glm::ortho(-halfWidth, halfWidth, -halfHeight, halfHeight, _near, _far);
}

glm::vec2 Camera::ScreenPoint(const glm::vec3& world, glm::ivec2 drawableSize) const {
    const glm::vec2 size(drawableSize);
    const glm::vec4 clip = Projection(size.x / size.y) * View() * glm::vec4(world, 1.0f);
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    // Clip y points up and pixel y down, hence the flip: in 800 by 600, ndc (0, 1) lands on (400,
    // 0).
    return {(ndc.x + 1.0f) * 0.5f * size.x, (1.0f - ndc.y) * 0.5f * size.y};
}

Camera* Camera::Active(const Scene& scene) {
    for (Camera* camera : LiveCameras())
        if (&camera->GetScene() == &scene)
            return camera;
    return nullptr;
}

void Camera::OnEnable() {
    LiveCameras().push_back(this);
}

void Camera::OnDisable() {
    std::erase(LiveCameras(), this);
}

}  // namespace engine::render
