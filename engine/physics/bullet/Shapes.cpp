/*
 * Turns a collider and its scale into a Bullet shape that like colliders share. Get has KeyOf
 * reduce the collider to a kind, a layer mask and its final scaled sizes, looks that key up, and
 * calls Make only when no such shape is kept. Make sees nothing but the key, so whatever affects
 * the geometry must be part of it, or different colliders would end up with one shape. Box, sphere
 * and capsule radii are clamped before the lookup, so sizes that clamp to the same value share
 * too.
 */
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <optional>

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/bullet/Bullet.h"

namespace engine::physics::bullet {
namespace {

/// A float's bits, so that sizes compare and hash exactly (memcpy, as std::bit_cast is not in every
/// standard library the game builds with).
std::uint32_t BitsOf(float value) {
    // Comparing bits makes 0.0 and -0.0 different sizes and a NaN equal to itself, so equality and
    // hash always agree on a key.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

/// Shapes are kept at least this thick, so that a flat box or hull stays a solid.
constexpr float MIN_EXTENT = 1e-4f;
/// Bullet's usual margin, which a box keeps inside its faces; thinner boxes get a thinner one.
constexpr float BOX_MARGIN = 0.04f;

std::unique_ptr<btCollisionShape> MakeBox(const glm::vec3& half, float& volume) {
    volume = 8 * half.x * half.y * half.z;
    auto shape = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin is at most half the thinnest half extent: a half extent of 0.05 gets 0.025, and
    // from 0.08 up the full 0.04 applies. Bullet subtracts the margin from the half extents to get
    // its inner box, so a margin larger than a half extent would make that negative.
    shape->setMargin(std::min(BOX_MARGIN, std::min({half.x, half.y, half.z}) * 0.5f));
    shape->initializePolyhedralFeatures();
    return shape;
}

std::unique_ptr<btCollisionShape> MakeSphere(float radius, float& volume) {
    volume = 4.0f / 3.0f * glm::pi<float>() * radius * radius * radius;
    return std::make_unique<btSphereShape>(radius);
}

// `cylinder` is the length between the centres of the two caps, as Bullet's capsules expect, not
// the full height. The caps add up to one sphere, so a cylinder of 0 gives a sphere's volume.
template <class Capsule>
std::unique_ptr<btCollisionShape> MakeCapsule(float radius, float cylinder, float& volume) {
    volume = glm::pi<float>() * radius * radius * (cylinder + 4.0f / 3.0f * radius);
    return std::make_unique<Capsule>(radius, cylinder);
}

/// `points`: x, y, z of each point, at least one.
std::unique_ptr<btCollisionShape> MakeHull(const std::vector<float>& points, float& volume) {
    auto shape = std::make_unique<btConvexHullShape>();
    // Reading the first point needs no check here: KeyOf makes no key for a hull without points.
    glm::vec3 low(points[0], points[1], points[2]), high(low);
    for (std::size_t i = 0; i + 2 < points.size(); i += 3) {
        const glm::vec3 point(points[i], points[i + 1], points[i + 2]);
        // false puts off the bounding box, which would otherwise be worked out again for every
        // point; recalcLocalAabb does it once after the loop.
        shape->addPoint(ToBullet(point), false);
        low = glm::min(low, point);
        high = glm::max(high, point);
    }
    shape->optimizeConvexHull();
    shape->recalcLocalAabb();
    shape->setMargin(ConvexHullCollider::CONVEX_MARGIN);
    shape->initializePolyhedralFeatures();  // face contacts against boxes and hulls, so that it lands flat
    // Only the volume is thickened: a plate of 2 × 0 × 1 counts as 2 × 0.0001 × 1 = 0.0002, so it
    // still weighs something when mass is shared out.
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

bool ShapeCache::Key::operator==(const Key& other) const {
    // The four-iterator std::equal also compares lengths, so hulls with different numbers of
    // points never match.
    return kind == other.kind && layers == other.layers &&
           std::equal(sizes.begin(), sizes.end(), other.sizes.begin(), other.sizes.end(),
                      [](float a, float b) { return BitsOf(a) == BitsOf(b); });
}

std::size_t ShapeCache::KeyHash::operator()(const Key& key) const {
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    // Mixes in whole 32-bit words rather than single bytes. Two keys with the same hash are still
    // told apart by operator==.
    const auto add = [&hash](std::uint32_t word) { hash = (hash ^ word) * 0x100000001b3ull; };
    add(static_cast<std::uint32_t>(key.kind));
    add(key.layers);
    for (const float size : key.sizes) add(BitsOf(size));
    return static_cast<std::size_t>(hash);
}

std::optional<ShapeCache::Key> ShapeCache::KeyOf(const Collider& collider, const glm::vec3& scale,
                                                 std::uint32_t layers) {
    if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
        const glm::vec3 half = glm::max(glm::abs(box->Size() * scale) * 0.5f, glm::vec3(MIN_EXTENT));
        return Key{Kind::Box, layers, {half.x, half.y, half.z}};
    }
    if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
        // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
        // becomes 1.5.
        const float radius =
            std::max(std::abs(sphere->Radius()) * std::max({scale.x, scale.y, scale.z}), MIN_EXTENT);
        return Key{Kind::Sphere, layers, {radius}};
    }
    if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
        const int axis = static_cast<int>(capsule->Direction());
        // The two axes across the capsule: for Y (1) these are 2 and 0, that is z and x.
        const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
        const float radius = std::max(std::abs(capsule->Radius()) * across, MIN_EXTENT);
        // The collider's height includes both caps. With height 2 and radius 0.5 at scale 1 the
        // cylinder is 2 - 1 = 1; a height below twice the radius gives 0, a plain sphere.
        const float cylinder = std::max(std::abs(capsule->Height()) * scale[axis] - 2 * radius, 0.0f);
        const Kind kinds[] = {Kind::CapsuleX, Kind::CapsuleY, Kind::CapsuleZ};
        return Key{kinds[axis], layers, {radius, cylinder}};
    }
    const auto* hull = dynamic_cast<const ConvexHullCollider*>(&collider);
    if (!hull || hull->Points().empty())
        return std::nullopt;
    Key key{Kind::Hull, layers, {}};
    key.sizes.reserve(hull->Points().size() * 3);
    for (const glm::vec3& point : hull->Points()) {
        const glm::vec3 scaled = point * scale;
        key.sizes.insert(key.sizes.end(), {scaled.x, scaled.y, scaled.z});
    }
    return key;
}

// Reads the sizes in the order KeyOf wrote them, so the two must change together. Bullet's plain
// btCapsuleShape stands along Y.
Shape ShapeCache::Make(const Key& key) {
    Shape shape;
    shape.layers = key.layers;
    const std::vector<float>& sizes = key.sizes;
    switch (key.kind) {
        case Kind::Box:
            shape.bullet = MakeBox({sizes[0], sizes[1], sizes[2]}, shape.volume);
            break;
        case Kind::Sphere:
            shape.bullet = MakeSphere(sizes[0], shape.volume);
            break;
        case Kind::CapsuleX:
            shape.bullet = MakeCapsule<btCapsuleShapeX>(sizes[0], sizes[1], shape.volume);
            break;
        case Kind::CapsuleY:
            shape.bullet = MakeCapsule<btCapsuleShape>(sizes[0], sizes[1], shape.volume);
            break;
        case Kind::CapsuleZ:
            shape.bullet = MakeCapsule<btCapsuleShapeZ>(sizes[0], sizes[1], shape.volume);
            break;
        case Kind::Hull:
            shape.bullet = MakeHull(sizes, shape.volume);
            break;
    }
    return shape;
}

std::shared_ptr<const Shape> ShapeCache::Get(const Collider& collider, const glm::vec3& scale,
                                             std::uint32_t layers) {
    std::optional<Key> key = KeyOf(collider, scale, layers);
    if (!key)
        return nullptr;
    if (const auto found = _shapes.find(*key); found != _shapes.end())
        return found->second;
    // Checked only on a miss and before the new shape is added, so a lookup that succeeds never
    // pays for a sweep.
    if (_shapes.size() >= _dropAt)
        DropUnused();
    auto shape = std::make_shared<Shape>(Make(*key));
    shape->matrix = &_matrix;
    // Set here and not in Make, because the record only now has its lasting address; Make's result
    // was moved into it.
    shape->bullet->setUserPointer(shape.get());
    _shapes.emplace(std::move(*key), shape);
    return shape;
}

void ShapeCache::DropUnused() {
    // A count of 1 is the map's own pointer, so no collider holds the shape.
    std::erase_if(_shapes, [](const auto& entry) { return entry.second.use_count() == 1; });
    // Counts from what survived: if 300 shapes are still in use, the next sweep comes at 1324.
    _dropAt = _shapes.size() + UNUSED_KEPT;
}

}  // namespace engine::physics::bullet
