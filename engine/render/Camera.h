#pragma once
/// An orthographic camera: what the 3D pass shows, seen from its object's world position along its
/// object's forward axis (local -Z, up local +Y, as in glTF). The view's height is twice the
/// orthographic size in world units; its width follows the drawable's shape. Behind the scene the
/// camera paints a sky: a vertical gradient from the horizon colour at the bottom of the view to
/// the top colour, and gentle fog fades far surfaces toward the horizon colour.
///
/// One camera draws: the first of the scene's active and enabled cameras, in the order they were
/// enabled. Works without a window; only the 3D pass makes GL calls.

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

namespace engine::render {

/// The rotation that turns the forward axis (-Z) toward `forward` with local +Y as near `up` as it
/// can be. `forward` need not be unit length; it must not be parallel to `up`.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0.0f, 1.0f, 0.0f});

class Camera : public Component {
public:
    Camera() : Component(false) {}

    /// Half the view's height, in world units.
    float OrthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) { _orthographicSize = size; }
    /// Distances along the view between which surfaces are drawn.
    float NearClip() const { return _near; }
    float FarClip() const { return _far; }
    void SetClipPlanes(float nearClip, float farClip) {
        _near = nearClip;
        _far = farClip;
    }

    // Background (linear colours)
    const glm::vec3& SkyTop() const { return _skyTop; }
    const glm::vec3& SkyHorizon() const { return _skyHorizon; }
    void SetSky(const glm::vec3& top, const glm::vec3& horizon) {
        _skyTop = top;
        _skyHorizon = horizon;
    }
    /// Fog starts at `start` and reaches `amount` (0..1) of the horizon colour at `end`, distances
    /// along the view. An amount of 0 turns it off.
    void SetFog(float start, float end, float amount) {
        _fogStart = start;
        _fogEnd = end;
        _fogAmount = amount;
    }
    float FogStart() const { return _fogStart; }
    float FogEnd() const { return _fogEnd; }
    float FogAmount() const { return _fogAmount; }

    /// World space to the camera's space (x right, y up, looking down -z), from its object's world
    /// position and rotation; the object's scale is ignored.
    glm::mat4 View() const;
    /// The camera's space to clip space for a drawable `aspect` (width / height) wide.
    glm::mat4 Projection(float aspect) const;
    /// The drawable pixel a world point lands on (x right, y down, pixel centres at .5).
    glm::vec2 ScreenPoint(const glm::vec3& world, glm::ivec2 drawableSize) const;

    /// The camera that draws `scene`, or nullptr.
    static Camera* Active(const Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 5.0f;
    float _near = 0.1f;
    float _far = 100.0f;
    glm::vec3 _skyTop{0.22f, 0.48f, 0.88f};
    glm::vec3 _skyHorizon{0.66f, 0.80f, 0.93f};
    float _fogStart = 10.0f;
    float _fogEnd = 40.0f;
    float _fogAmount = 0.0f;
};

}  // namespace engine::render
