#pragma once
/// The sun of the scene: light from one direction, the object's forward axis (local -Z), that may
/// cast shadows, and the ambient light that fills everything from above (sky) and below (ground).
/// One light counts: the first of the scene's active and enabled lights, in the order they were
/// enabled; without one the scene shows ambient light only. Colours are linear.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine {
class Scene;
}

namespace engine::render {

class DirectionalLight : public Component {
public:
    DirectionalLight() : Component(false) {}

    /// The world direction the light travels in (unit length).
    glm::vec3 Direction() const;

    const glm::vec3& Color() const { return _color; }
    void SetColor(const glm::vec3& color) { _color = color; }
    float Intensity() const { return _intensity; }
    void SetIntensity(float intensity) { _intensity = intensity; }

    bool CastsShadows() const { return _castsShadows; }
    void SetCastsShadows(bool casts) { _castsShadows = casts; }
    /// How much of this light a shadow takes away: 0 none, 1 all of it.
    float ShadowStrength() const { return _shadowStrength; }
    void SetShadowStrength(float strength) { _shadowStrength = strength; }

    /// Light that reaches every surface: `sky` on those facing up, `ground` on those facing down.
    void SetAmbient(const glm::vec3& sky, const glm::vec3& ground) {
        _ambientSky = sky;
        _ambientGround = ground;
    }
    const glm::vec3& AmbientSky() const { return _ambientSky; }
    const glm::vec3& AmbientGround() const { return _ambientGround; }

    /// The light of `scene`, or nullptr.
    static DirectionalLight* Active(const Scene& scene);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // A warm afternoon sun over a cool sky: shapes read by their light and shade.
    glm::vec3 _color{1.0f, 0.95f, 0.85f};
    float _intensity = 1.3f;
    bool _castsShadows = true;
    float _shadowStrength = 0.75f;
    glm::vec3 _ambientSky{0.19f, 0.225f, 0.28f};
    glm::vec3 _ambientGround{0.135f, 0.12f, 0.10f};
};

}  // namespace engine::render
