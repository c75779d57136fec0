#pragma once
/// One breakable layer of a base. Replacing it swaps it for its fractured copy: the layer goes (hidden
/// at once, destroyed 0.2 s later) and the copy appears where it stood, for two seconds. A layer whose
/// trigger starts touching the object named "Floor" replaces itself.

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

namespace tarvel::Effects {

class Destructible : public engine::Component {
public:
    /// How long the layer stays, hidden, before it is destroyed.
    static constexpr float LAYER_DESTROY_DELAY = 0.2f;
    /// How long the fractured copy stays.
    static constexpr float COPY_LIFETIME = 2.0f;
    /// The name of the object whose touch replaces a layer.
    static constexpr const char* FLOOR_NAME = "Floor";

    // Template settings
    /// The broken version of the layer; a layer without one simply disappears.
    engine::Template fracturedCopy;
    int explosionForce = 0;
    int explosionRadius = 0;
    float explosionUpward = 0;

    /// Swaps the layer for its fractured copy. Returns the copy's root, or nullptr without a copy.
    engine::Object* ReplaceWithFractured();
    void Explode() { ReplaceWithFractured(); }
    /// Pushes every rigid body with a collider within `explosionRadius` of `epicenter` away from the
    /// layer's own position. The game's own flows do not call it.
    void CreateExplosion(const glm::vec3& epicenter);

protected:
    void OnTriggerEnter(engine::Object& other) override;
};

}  // namespace tarvel::Effects
