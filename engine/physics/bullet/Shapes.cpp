#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/Bullet.h"

namespace engine::physics::bullet {
namespace {

/// Shapes are kept at least this thick, so that a flat box or hull stays a solid.
constexpr float MIN_EXTENT = 1e-4f;
/// Bullet's usual margin, which a box keeps inside its faces; thinner boxes get a thinner one.
constexpr float BOX_MARGIN = 0.04f;

std::unique_ptr<btCollisionShape> MakeBox(const BoxCollider& box, const glm::vec3& scale, float& volume) {
    const glm::vec3 half = glm::max(glm::abs(box.Size() * scale) * 0.5f, glm::vec3(MIN_EXTENT));
    volume = 8 * half.x * half.y * half.z;
    auto shape = std::make_unique<btBoxShape>(ToBullet(half));
    shape->setMargin(std::min(BOX_MARGIN, std::min({half.x, half.y, half.z}) * 0.5f));
    shape->initializePolyhedralFeatures();
    return shape;
}

std::unique_ptr<btCollisionShape> MakeSphere(const SphereCollider& sphere, const glm::vec3& scale,
                                             float& volume) {
    const float radius =
        std::max(std::abs(sphere.Radius()) * std::max({scale.x, scale.y, scale.z}), MIN_EXTENT);
    volume = 4.0f / 3.0f * glm::pi<float>() * radius * radius * radius;
    return std::make_unique<btSphereShape>(radius);
}

std::unique_ptr<btCollisionShape> MakeCapsule(const CapsuleCollider& capsule, const glm::vec3& scale,
                                              float& volume) {
    const int axis = static_cast<int>(capsule.Direction());
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    const float radius = std::max(std::abs(capsule.Radius()) * across, MIN_EXTENT);
    const float cylinder = std::max(std::abs(capsule.Height()) * scale[axis] - 2 * radius, 0.0f);
    volume = glm::pi<float>() * radius * radius * (cylinder + 4.0f / 3.0f * radius);
    switch (capsule.Direction()) {
        case Axis::X:
            return std::make_unique<btCapsuleShapeX>(radius, cylinder);
        case Axis::Y:
            return std::make_unique<btCapsuleShape>(radius, cylinder);
        case Axis::Z:
            return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    }
    return nullptr;
}

std::unique_ptr<btCollisionShape> MakeHull(const ConvexHullCollider& hull, const glm::vec3& scale,
                                           float& volume) {
    if (hull.Points().empty())
        return nullptr;
    auto shape = std::make_unique<btConvexHullShape>();
    glm::vec3 low(hull.Points().front() * scale), high(low);
    for (const glm::vec3& point : hull.Points()) {
        shape->addPoint(ToBullet(point * scale), false);
        low = glm::min(low, point * scale);
        high = glm::max(high, point * scale);
    }
    shape->optimizeConvexHull();
    shape->recalcLocalAabb();
    shape->setMargin(ConvexHullCollider::CONVEX_MARGIN);
    shape->initializePolyhedralFeatures();  // face contacts against boxes and hulls, so that it lands flat
    const glm::vec3 extent = glm::max(high - low, glm::vec3(MIN_EXTENT));
    volume = extent.x * extent.y * extent.z;  // its bounding box: near enough to share out mass
    return shape;
}

}  // namespace

btTransform PoseOf(const Object& object) {
    return btTransform(ToBullet(object.Rotation()), ToBullet(object.Position()));
}

glm::vec3 ScaleOf(const glm::mat4& matrix) {
    return {glm::length(glm::vec3(matrix[0])), glm::length(glm::vec3(matrix[1])),
            glm::length(glm::vec3(matrix[2]))};
}

std::unique_ptr<btCollisionShape> MakeShape(const Collider& collider, const glm::vec3& scale, float& volume) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider))
        return MakeBox(*box, scale, volume);
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider))
        return MakeSphere(*sphere, scale, volume);
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider))
        return MakeCapsule(*capsule, scale, volume);
    if (const auto* hull = dynamic_cast<const ConvexHullCollider*>(&collider))
        return MakeHull(*hull, scale, volume);
    return nullptr;
}

}  // namespace engine::physics::bullet
