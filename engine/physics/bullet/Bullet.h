#pragma once
/// The Bullet side of the physics module, for its .cpp files only: conversions between GLM and
/// Bullet, and the shape of a collider. No public header includes this.

#include <btBulletDynamicsCommon.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {
class Object;
}

namespace engine::physics {
class Collider;
}

namespace engine::physics::bullet {

inline btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

/// The object's world position and rotation, without its scale.
btTransform PoseOf(const Object& object);
/// The scale along each of the matrix's own axes (the lengths of its columns).
glm::vec3 ScaleOf(const glm::mat4& matrix);

/// A collider's shape, sized by `scale` (its object's scale, as seen from where the shape is placed),
/// without its centre: the caller places it. nullptr for a shape that touches nothing (a hull
/// without points). `volume` receives the shape's volume, for sharing a body's mass among its parts.
std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const glm::vec3& scale, float& volume);

}  // namespace engine::physics::bullet
