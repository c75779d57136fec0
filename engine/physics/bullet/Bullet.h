#pragma once
/// The Bullet side of the physics module, for its .cpp files only: conversions between GLM and
/// Bullet, the layer matrix, and the shapes of colliders. No public header includes this.

#include <btBulletDynamicsCommon.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
class Object;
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

/// Which layers collide: bit b of row a is set when layers a and b do.
struct LayerMatrix {
    std::array<std::uint32_t, Collider::LAYER_COUNT> rows;

    LayerMatrix() { rows.fill(PhysicsWorld::ALL_LAYERS); }
    /// Whether some layer of the mask `a` collides with some layer of the mask `b`.
    bool AnyCollide(std::uint32_t a, std::uint32_t b) const {
        for (int layer = 0; a != 0; ++layer, a >>= 1)
            if ((a & 1u) != 0 && (rows[layer] & b) != 0)
                return true;
        return false;
    }
};

/// A Bullet shape that every collider of the same kind, size and layer shares: Bullet reads a shape
/// and never changes it, and making one (a box's or a hull's faces) is what joining costs most. Its
/// user pointer points at this record, which tells Bullet's filter of a body's parts its layer.
struct Shape {
    std::unique_ptr<btCollisionShape> bullet;
    float volume = 0;                     ///< for sharing a body's mass among its parts
    std::uint32_t layers = 0;             ///< the layer of the colliders that use it, as a mask
    const LayerMatrix* matrix = nullptr;  ///< its world's
};

/// A world's shapes, made on first use and handed out again. A shape lives while a collider holds it;
/// one that none holds is kept for the next collider of its kind (a base rebuilt, the same debris
/// again) until the cache has grown by `UNUSED_KEPT` shapes since it last dropped the unused ones.
class ShapeCache {
public:
    /// More than the arena's bases and characters use.
    static constexpr std::size_t UNUSED_KEPT = PhysicsWorld::UNUSED_SHAPES_KEPT;

    explicit ShapeCache(const LayerMatrix& matrix) : _matrix(matrix) {}
    ShapeCache(const ShapeCache&) = delete;
    ShapeCache& operator=(const ShapeCache&) = delete;

    /// The shape of `collider` on the layers `layers`, sized by `scale` (its object's scale, as seen
    /// from where the shape is placed), without its centre: the caller places it. nullptr for a shape
    /// that touches nothing (a hull without points). Holding the pointer keeps the shape.
    std::shared_ptr<const Shape> Get(const Collider& collider, const glm::vec3& scale, std::uint32_t layers);
    /// The shapes kept, in use or not.
    std::size_t Size() const { return _shapes.size(); }

private:
    enum class Kind : std::uint8_t { Box, Sphere, CapsuleX, CapsuleY, CapsuleZ, Hull };
    /// What tells shapes apart: the kind, the layers and the sizes it is made from, bit for bit.
    struct Key {
        Kind kind;
        std::uint32_t layers;
        std::vector<float> sizes;
        bool operator==(const Key& other) const;
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };

    /// nullopt for a shape that touches nothing.
    static std::optional<Key> KeyOf(const Collider& collider, const glm::vec3& scale, std::uint32_t layers);
    static Shape Make(const Key& key);
    /// Drops the shapes no collider holds.
    void DropUnused();

    const LayerMatrix& _matrix;
    std::unordered_map<Key, std::shared_ptr<Shape>, KeyHash> _shapes;
    std::size_t _dropAt = UNUSED_KEPT;  ///< the number of shapes at which the unused go
};

}  // namespace engine::physics::bullet
