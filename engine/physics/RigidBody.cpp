/*
 * Holds a rigid body's settings and passes each change on to the world it has joined, if there is
 * one. Setters store the value first and then tell the world, which is handed the body itself
 * rather than the new value. Velocities go the other way: while joined they are read from and
 * written to the world, and the members here serve only outside one. `OnEnable` and `OnDisable`
 * set and clear `_world`, which every other method tests.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <string>

#include "engine/core/Fatal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

void RigidBody::SetMass(float mass) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative masses.
    if (!(mass > 0))
        Fatal("RigidBody on '" + Owner().Name() + "': a mass must be more than 0, not " +
              std::to_string(mass));
    _mass = mass;
    if (_world)
        _world->BodyChanged(*this);
}

void RigidBody::SetDrag(float drag) {
    // A negative drag is stored as 0: -0.5 becomes 0.
    _drag = std::max(drag, 0.0f);
    if (_world)
        _world->BodyChanged(*this);
}

void RigidBody::SetAngularDrag(float drag) {
    _angularDrag = std::max(drag, 0.0f);
    if (_world)
        _world->BodyChanged(*this);
}

void RigidBody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    if (_world)
        _world->BodyChanged(*this);
}

void RigidBody::SetKinematic(bool kinematic) {
    _kinematic = kinematic;
    if (_world)
        _world->ModeChanged(*this);
}

void RigidBody::SetConstraints(Constraints constraints) {
    _constraints = constraints;
    if (_world)
        _world->ModeChanged(*this);
}

glm::vec3 RigidBody::Velocity() const {
    return _world ? _world->Velocity(*this, false) : _velocity;
}

void RigidBody::SetVelocity(const glm::vec3& velocity) {
    if (_world)
        _world->SetVelocity(*this, velocity, false);
    else
        _velocity = velocity;
}

glm::vec3 RigidBody::AngularVelocity() const {
    return _world ? _world->Velocity(*this, true) : _angularVelocity;
}

void RigidBody::SetAngularVelocity(const glm::vec3& velocity) {
    if (_world)
        _world->SetVelocity(*this, velocity, true);
    else
        _angularVelocity = velocity;
}

void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
    // Outside a world the force is dropped, not kept for later as a velocity is.
    if (_world)
        _world->AddForce(*this, force, nullptr, mode);
}

void RigidBody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode) {
    if (_world)
        _world->AddForce(*this, force, &position, mode);
}

void RigidBody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
    if (_world)
        _world->AddExplosionForce(*this, force, position, radius, upwardsModifier, mode);
}

bool RigidBody::IsSleeping() const {
    return _world && _world->IsSleeping(*this);
}

void RigidBody::WakeUp() {
    if (_world)
        _world->WakeUp(*this);
}

void RigidBody::OnEnable() {
    // `Of` is fatal in a scene without a world, so `_world` is not null when `Join` is called.
    _world = &PhysicsWorld::Of(GetScene());
    _world->Join(*this);
}

void RigidBody::OnDisable() {
    if (_world)  // null once the world went first
        _world->Leave(*this);
    _world = nullptr;
}

}  // namespace engine::physics
