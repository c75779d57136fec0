#pragma once
/// The scene's rigid-body physics (on Bullet), a scene system: `scene.AddSystem<PhysicsWorld>()`.
/// Rigid bodies and colliders join the world of their scene while they are enabled on an active
/// object; a scene with any of them must have a world (otherwise `Fatal`).
///
/// The world steps once per fixed step of the scene (scaled time: none at time scale 0), on this
/// thread, the same way for the same inputs. A step begins by taking what changed: joins, leaves and
/// settings, the poses of kinematic bodies, frozen bodies, static colliders and triggers from their
/// objects, and the pose of a dynamic body whose object was moved by code (which puts the body there,
/// keeping its velocity). After the step each dynamic body writes its pose back to its object,
/// bodies above before the bodies below them.
///
/// A step is skipped, at almost no cost, when nothing would move: no dynamic body is awake, no
/// kinematic body's object moved, no dynamic body's object was moved by code, and nothing joined,
/// left or changed its settings since the last step. Static colliders, frozen bodies and triggers
/// that move with their objects do not wake the world: they are taken where they are at the next
/// step that runs.
///
/// Contacts. After each step the world compares the pairs of colliders that touch (closer than
/// 1 cm) with those of the step before, and queues `Scene::QueueContact` for each pair that began
/// (…Enter) or ended (…Exit): a trigger kind if either collider is a trigger, a collision kind
/// otherwise. The objects reported are those that carry the two colliders, and each collider's body's
/// object too where the collider sits below its body: every such object of one side with every such
/// object of the other, each pair of objects once however many of their colliders touch; the object
/// of the collider that joined the world first is told first. Contacts of two things that do not move
/// (static colliders, frozen or kinematic bodies) are not reported, unless one is a trigger. A
/// collider that leaves the world ends its contacts at the next step; an object being destroyed
/// takes part in no contact from then on, neither beginning nor end.

#include <cstddef>
#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

namespace engine {
class Scene;
}

namespace engine::physics {

class PhysicsWorld final : public SceneSystem {
public:
    /// A mask with every layer in it.
    static constexpr std::uint32_t ALL_LAYERS = 0xffffffffu;
    /// How many collision shapes the world makes before it lets go of those no collider uses.
    static constexpr std::size_t UNUSED_SHAPES_KEPT = 1024;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The scene's world; the scene must have one (otherwise `Fatal`).
    static PhysicsWorld& Of(const Scene& scene);

    // Settings
    /// (0, −9.81, 0) unless set; setting it wakes every body.
    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);
    /// Whether colliders of layers `a` and `b` pass through each other (either order; `a` may be
    /// `b`). Nothing is ignored unless set; takes effect at the next step or query.
    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    /// Whether the colliders of `layer` take part in the world at all (all layers do unless set). A
    /// collider of a left-out layer is not in the world: it touches nothing and no query finds it;
    /// a body whose colliders are all on left-out layers stays where its object is. For tools that
    /// play without the cost of some physics (debris). Takes effect at the next step or query.
    void SetSimulateLayer(int layer, bool simulate);
    bool SimulatesLayer(int layer) const;

    // Queries
    /// The colliders (triggers too) on the layers of `layerMask` whose shapes overlap the sphere, in
    /// the order they joined the world. Up to date at any time: it first takes what changed, as a
    /// step does. The colliders belong to their objects; hold a `Weak` to keep one.
    std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                         std::uint32_t layerMask = ALL_LAYERS);

    // Counters
    /// Fixed steps the world simulated, and those it skipped as nothing would move.
    std::int64_t SimulatedSteps() const { return _simulatedSteps; }
    std::int64_t SkippedSteps() const { return _skippedSteps; }
    /// The collision shapes the world keeps. Colliders of one kind, size (with their scale) and layer
    /// share one shape; a shape stays when its last collider leaves, for the next one like it (a base
    /// rebuilt), until UNUSED_SHAPES_KEPT more have been made, when the unused ones go.
    std::size_t ShapesKept() const;

protected:
    void FixedStep(float seconds) override;

private:
    friend class RigidBody;
    friend class Collider;
    struct Impl;

    // Called by the components while joined.
    void Join(RigidBody& body);
    void Leave(RigidBody& body);
    void Join(Collider& collider);
    void Leave(Collider& collider);
    void ColliderChanged(Collider& collider);
    void BodyChanged(RigidBody& body);
    void ModeChanged(RigidBody& body);
    RigidBody* AttachedBody(const Collider& collider) const;
    glm::vec3 Velocity(const RigidBody& body, bool angular) const;
    void SetVelocity(RigidBody& body, const glm::vec3& velocity, bool angular);
    void AddForce(RigidBody& body, const glm::vec3& force, const glm::vec3* position, ForceMode mode);
    void AddExplosionForce(RigidBody& body, float force, const glm::vec3& position, float radius,
                           float upwardsModifier, ForceMode mode);
    bool IsSleeping(const RigidBody& body) const;
    void WakeUp(RigidBody& body);

    std::unique_ptr<Impl> _impl;
    std::int64_t _simulatedSteps = 0;
    std::int64_t _skippedSteps = 0;
};

}  // namespace engine::physics
