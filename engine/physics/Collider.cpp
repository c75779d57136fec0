/*
 * Keeps the colliders' settings and tells the physics world of changes: a setter stores its value
 * and marks the collider's record, and the world rebuilds at its next flush, once for several
 * changes.
 */
#include "engine/physics/Collider.h"

#include <string>

#include "engine/core/Fatal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine::physics {

void Collider::SetTrigger(bool trigger) {
    _trigger = trigger;
    ShapeChanged();
}

void Collider::SetLayer(int layer) {
    // The world shifts a bit by the layer to make its mask, which is undefined outside 0 to 31.
    if (layer < 0 || layer >= LAYER_COUNT)
        Fatal("collider on '" + Owner().Name() + "': layer " + std::to_string(layer) +
              " is not within 0 to " + std::to_string(LAYER_COUNT - 1));
    _layer = layer;
    ShapeChanged();
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidBody() const {
    // Set by the world's flush, so a collider that has just joined still gives null.
    return _world ? _world->AttachedBody(*this) : nullptr;
}

void Collider::OnEnable() {
    _world = &PhysicsWorld::Of(GetScene());
    _world->Join(*this);
}

void Collider::OnDisable() {
    if (_world)  // null once the world went first
        _world->Leave(*this);
    _world = nullptr;
}

void Collider::ShapeChanged() {
    // Outside a world nothing needs marking: joining makes a new record, which starts dirty.
    if (_world)
        _world->ColliderChanged(*this);
}

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis direction) {
    _direction = direction;
    ShapeChanged();
}

void ConvexHullCollider::SetPoints(std::vector<glm::vec3> points) {
    // Moved, so passing a temporary copies no points.
    _points = std::move(points);
    ShapeChanged();
}

}  // namespace engine::physics
