#pragma once
/// A rigid body: its object moves under physics. The colliders on its object and below it (down to the
/// next rigid body) make up its shape. A body joins the scene's `PhysicsWorld` while it is enabled on
/// an active object, taking its pose from its object's world transform; after each step of the
/// world, a dynamic body writes its simulated world position and rotation back to its object.
///
/// How a body moves:
///   dynamic    (the default) gravity, forces and contacts move it;
///   kinematic  its object moves it (game code, animation); it pushes dynamic bodies and is not
///              pushed back;
///   all frozen (`Constraints::FreezeAll`) it stands still where its object is and costs the
///              world's step nothing: an obstacle that others bump into, taking its object's pose at
///              each step the world runs. Moving a frozen body's object wakes nothing.
/// A body with some axes frozen is dynamic, with no motion along those world axes.

#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/core/Component.h"

namespace engine::physics {

class PhysicsWorld;
namespace detail {
struct BodyRecord;
}

/// World axes along or about which a body does not move. The presets the game names: `None`,
/// `FreezeRotationZ` (z rotation frozen) and `FreezeAll`.
enum class Constraints : std::uint8_t {
    None = 0,
    FreezePositionX = 1 << 0,
    FreezePositionY = 1 << 1,
    FreezePositionZ = 1 << 2,
    FreezeRotationX = 1 << 3,
    FreezeRotationY = 1 << 4,
    FreezeRotationZ = 1 << 5,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};

constexpr Constraints operator|(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<std::uint8_t>(a) | static_cast<std::uint8_t>(b));
}
constexpr Constraints operator&(Constraints a, Constraints b) {
    return static_cast<Constraints>(static_cast<std::uint8_t>(a) & static_cast<std::uint8_t>(b));
}
/// Whether every axis of `axes` is frozen in `constraints`.
constexpr bool HasAll(Constraints constraints, Constraints axes) {
    return (constraints & axes) == axes;
}

/// How a force is applied.
enum class ForceMode {
    Force,    ///< newtons, over the world's next step (its impulse is force × step)
    Impulse,  ///< newton-seconds, at once
};

class RigidBody final : public Component {
public:
    RigidBody() : Component(false) {}

    // Settings; each takes effect at once.
    /// Kilograms, more than 0 (otherwise `Fatal`); 1 unless set.
    float Mass() const { return _mass; }
    void SetMass(float mass);
    /// How fast motion dies away, per second: velocity decays as exp(-drag × t). 0 unless set.
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    /// The same for rotation; 0.05 unless set.
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float drag);
    bool IsKinematic() const { return _kinematic; }
    void SetKinematic(bool kinematic);
    bool UsesGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);
    Constraints GetConstraints() const { return _constraints; }
    /// Frozen axes lose their velocity at once; `FreezeAll` stops the body where it is, and leaving it
    /// takes the body's pose from its object at that moment, at rest.
    void SetConstraints(Constraints constraints);

    // Motion. Velocities are in world space, metres and radians per second.
    glm::vec3 Velocity() const;
    /// Ignored for kinematic and all frozen bodies; frozen axes stay at 0. Wakes the body.
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);
    /// A force at the centre of mass. Ignored unless the body is dynamic and in a world. Wakes it.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    /// A force at a world position: it turns the body too.
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::Force);
    /// The push of an explosion at `position`. With d the distance from `position` to the nearest point
    /// of the body's bounding box: nothing when d ≥ `radius`; otherwise a force of
    /// `force` × (1 − d / `radius`) (the whole `force` when `radius` is 0), pointing from the apparent
    /// centre `position` − (0, `upwardsModifier`, 0) to the body's centre of mass, applied at that
    /// nearest point of the bounding box (so it also spins the body).
    void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    /// True while the world is not moving a dynamic body because it came to rest (it wakes when touched,
    /// pushed or set moving), and for an all frozen body; false for a kinematic body and while the body
    /// is not in a world.
    bool IsSleeping() const;
    /// Wakes a sleeping dynamic body.
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    float _mass = 1;
    float _drag = 0;
    float _angularDrag = 0.05f;
    bool _kinematic = false;
    bool _useGravity = true;
    Constraints _constraints = Constraints::None;
    // Kept while the body is outside a world, and handed over when it joins.
    glm::vec3 _velocity{0.0f};
    glm::vec3 _angularVelocity{0.0f};
    PhysicsWorld* _world = nullptr;         ///< while joined
    detail::BodyRecord* _record = nullptr;  ///< the world's state of this body, while joined
};

}  // namespace engine::physics
