#pragma once
/// Colliders: the shapes physics sees. A collider belongs to the nearest enabled `RigidBody` on its
/// object or above it, as one part of that body's shape, placed by its object's transform relative to
/// the body's; a collider with no body above it is static, standing where its object is. The object's
/// scale applies to the shape. A collider joins the scene's `PhysicsWorld` while it is enabled on an
/// active object; disabling it takes it out.
///
/// A trigger touches without pushing: it reports trigger contacts (with any collider, static ones
/// too) and nothing responds to it. A solid collider reports collision contacts with the solid
/// colliders it touches. Each collider sits on a layer (0 to 31); the world's layer matrix says which
/// layers pass through each other (`PhysicsWorld::IgnoreLayerCollision`).
///
/// A change of a setting (size, centre, trigger, layer...) takes effect at the world's next step or
/// query. The shape and its place on a body are taken when it joins and when a setting changes: a
/// collider's object moved relative to its body later does not move the shape. Static colliders and
/// the triggers follow their objects, at each step the world runs and at each query.

#include <cstdint>
#include <glm/vec3.hpp>
#include <utility>
#include <vector>

#include "engine/core/Component.h"

namespace engine::physics {

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderRecord;
}

/// The axis a capsule lies along, in its object's space.
enum class Axis { X, Y, Z };

class Collider : public Component {
public:
    /// The layers are 0 to LAYER_COUNT − 1.
    static constexpr int LAYER_COUNT = 32;

    bool IsTrigger() const { return _trigger; }
    void SetTrigger(bool trigger);
    int Layer() const { return _layer; }
    /// `layer` must be within 0 to LAYER_COUNT − 1 (otherwise `Fatal`).
    void SetLayer(int layer);
    /// The shape's centre in its object's space.
    const glm::vec3& Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    /// The body this collider is part of, as of the world's last step or query; nullptr for a static
    /// collider or one outside a world.
    RigidBody* AttachedRigidBody() const;

protected:
    explicit Collider(const glm::vec3& center) : Component(false), _center(center) {}

    void OnEnable() override;
    void OnDisable() override;
    /// Tells the world that the shape changed.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    glm::vec3 _center;
    bool _trigger = false;
    int _layer = 0;
    PhysicsWorld* _world = nullptr;             ///< while joined
    detail::ColliderRecord* _record = nullptr;  ///< the world's state of this collider, while joined
};

/// A box of `Size` (edge lengths, in its object's space).
class BoxCollider final : public Collider {
public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f), const glm::vec3& center = glm::vec3(0.0f))
        : Collider(center), _size(size) {}

    const glm::vec3& Size() const { return _size; }
    void SetSize(const glm::vec3& size);

private:
    glm::vec3 _size;
};

/// A sphere; a non-uniform scale uses its largest axis.
class SphereCollider final : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, const glm::vec3& center = glm::vec3(0.0f))
        : Collider(center), _radius(radius) {}

    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    float _radius;
};

/// A capsule along `Direction`: `Height` from end to end, caps included (at least 2 × `Radius`).
/// Its radius scales with the larger scale of the two other axes.
class CapsuleCollider final : public Collider {
public:
    explicit CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis direction = Axis::Y,
                             const glm::vec3& center = glm::vec3(0.0f))
        : Collider(center), _radius(radius), _height(height), _direction(direction) {}

    float Radius() const { return _radius; }
    void SetRadius(float radius);
    float Height() const { return _height; }
    void SetHeight(float height);
    Axis Direction() const { return _direction; }
    void SetDirection(Axis direction);

private:
    float _radius;
    float _height;
    Axis _direction;
};

/// The convex hull of a set of points in its object's space (a mesh's positions, say), grown by a thin
/// margin of CONVEX_MARGIN all round. With no points it touches nothing.
class ConvexHullCollider final : public Collider {
public:
    static constexpr float CONVEX_MARGIN = 0.01f;

    explicit ConvexHullCollider(std::vector<glm::vec3> points = {})
        : Collider(glm::vec3(0.0f)), _points(std::move(points)) {}

    const std::vector<glm::vec3>& Points() const { return _points; }
    void SetPoints(std::vector<glm::vec3> points);

private:
    std::vector<glm::vec3> _points;
};

}  // namespace engine::physics
