#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <functional>
#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vector_relational.hpp>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/Fatal.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/physics/bullet/Bullet.h"

namespace engine::physics {

using bullet::PoseOf;
using bullet::ScaleOf;
using bullet::ToBullet;
using bullet::ToGlm;

namespace detail {

enum class Mode { Dynamic, Kinematic, Frozen };

/// What a Bullet collision object stands for (its user pointer): a body's solid shape, or a collider
/// with an object of its own (a static collider or a trigger).
struct Entry {
    Object* object = nullptr;            ///< the scene object that carries it
    BodyRecord* body = nullptr;          ///< the body it moves with, if any
    ColliderRecord* collider = nullptr;  ///< for a collider's own object: that collider
    std::uint32_t layers = 0;            ///< the layers of its colliders, as a mask
    bool trigger = false;
    bool still = true;  ///< does not move under physics: static, frozen or kinematic
};

struct ColliderRecord {
    Collider* collider = nullptr;
    std::uint64_t order = 0;                     ///< when it joined: the first joined is told first
    BodyRecord* body = nullptr;                  ///< the body it is part of, as of the last flush
    bool dirty = true;                           ///< its shape and place wait for the next flush
    std::shared_ptr<const bullet::Shape> shape;  ///< shared with the colliders of its kind and size
    std::unique_ptr<btCollisionObject> own;      ///< a static collider's or a trigger's own object
    Entry entry;                                 ///< `own`'s user pointer; its layer mask serves them all
    glm::mat4 seen{0.0f};                        ///< its object's world matrix when `own` was last placed
    glm::vec3 scale{1.0f};                       ///< the scale its shape was made with
};

struct BodyRecord {
    RigidBody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderRecord*> parts;  ///< the solid colliders in `compound`, in its order
    btTransform centerOfMass = btTransform::getIdentity();  ///< its principal frame, in its object's
    btVector3 unitInertia{1, 1, 1};                         ///< the inertia of 1 kg of it
    Mode mode = Mode::Dynamic;
    bool inWorld = false;  ///< in Bullet's world
    bool leftOut = false;  ///< all its colliders are on layers left out of the simulation
    bool dirty = true;     ///< its shape waits for the next flush
    Entry entry;
    glm::mat4 seen{0.0f};  ///< its object's world matrix when the world last read or wrote it
};

}  // namespace detail

namespace {

using bullet::LayerMatrix;
using detail::BodyRecord;
using detail::ColliderRecord;
using detail::Entry;
using detail::Mode;

/// Contact points closer than this make two colliders touch.
constexpr btScalar TOUCH_DISTANCE = 0.01f;

std::uint32_t LayerBit(int layer) {
    return 1u << layer;
}

void CheckLayer(int layer) {
    if (layer < 0 || layer >= Collider::LAYER_COUNT)
        Fatal("physics: layer " + std::to_string(layer) + " is not within 0 to " +
              std::to_string(Collider::LAYER_COUNT - 1));
}

const Entry* EntryOf(const btCollisionObject* object) {
    return object ? static_cast<const Entry*>(object->getUserPointer()) : nullptr;
}
const Entry* EntryOf(const btBroadphaseProxy* proxy) {
    return EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
}

/// Whether two of the world's objects may touch at all.
bool MayTouch(const Entry& a, const Entry& b, const LayerMatrix& matrix) {
    if (a.object == b.object || (a.body && a.body == b.body))
        return false;  // parts of one thing
    if (!a.trigger && !b.trigger && a.still && b.still)
        return false;  // neither moves: nothing to push, nothing to report
    return matrix.AnyCollide(a.layers, b.layers);
}

/// The layer matrix again for each collider of a body (Bullet filters whole objects; a body's
/// colliders may sit on several layers). Shapes not of a collider (a query's) touch everything.
bool ChildShapesMayTouch(const btCollisionShape* a, const btCollisionShape* b) {
    const auto* first = static_cast<const bullet::Shape*>(a->getUserPointer());
    const auto* second = static_cast<const bullet::Shape*>(b->getUserPointer());
    return !first || !second || first->matrix->AnyCollide(first->layers, second->layers);
}

int Depth(const Object& object) {
    int depth = 0;
    for (const Object* above = object.Parent(); above; above = above->Parent()) ++depth;
    return depth;
}

Mode ModeOf(const RigidBody& body) {
    if (body.IsKinematic())
        return Mode::Kinematic;
    return HasAll(body.GetConstraints(), Constraints::FreezeAll) ? Mode::Frozen : Mode::Dynamic;
}

/// 1 on the free axes, 0 on the frozen ones.
btVector3 FreeAxes(Constraints constraints, Constraints x, Constraints y, Constraints z) {
    return {HasAll(constraints, x) ? 0.0f : 1.0f, HasAll(constraints, y) ? 0.0f : 1.0f,
            HasAll(constraints, z) ? 0.0f : 1.0f};
}

/// A pair of objects that touch: a collision or a trigger contact, once per pair of objects.
struct Touch {
    struct Key {
        bool trigger;
        std::uint64_t low, high;  // the two objects' ids, in order
        bool operator==(const Key&) const = default;
    };
    struct Hash {
        std::size_t operator()(const Key& pair) const {
            return std::hash<std::uint64_t>()(pair.low * 0x9e3779b97f4a7c15ull ^ pair.high) ^ pair.trigger;
        }
    };

    Key key;
    Weak<Object> a, b;
};
using TouchKeys = std::unordered_set<Touch::Key, Touch::Hash>;

}  // namespace

struct PhysicsWorld::Impl {
    /// Lets triggers test their pairs even when neither side moves (a trigger on a static object
    /// touching the static floor).
    class Dispatcher final : public btCollisionDispatcher {
    public:
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
            const Entry* first = EntryOf(a);
            const Entry* second = EntryOf(b);
            if ((first && first->trigger) || (second && second->trigger))
                return true;
            return btCollisionDispatcher::needsCollision(a, b);
        }
    };

    /// Decides which pairs Bullet's broadphase keeps, instead of Bullet's group masks.
    class PairFilter final : public btOverlapFilterCallback {
    public:
        explicit PairFilter(const LayerMatrix& matrix) : _matrix(matrix) {}
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            const Entry* first = EntryOf(a);
            const Entry* second = EntryOf(b);
            return !first || !second || MayTouch(*first, *second, _matrix);
        }

    private:
        const LayerMatrix& _matrix;
    };

    Impl() {
        world.setGravity(ToBullet(gravity));
        world.setForceUpdateAllAabbs(false);  // still things are updated where they move
        world.getPairCache()->setOverlapFilterCallback(&filter);
        gCompoundChildShapePairCallback = &ChildShapesMayTouch;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMayTouch;
    }

    ~Impl() {
        for (auto& collider : colliders) {
            TakeOut(*collider);
            collider->collider->_world = nullptr;
            collider->collider->_record = nullptr;
        }
        for (auto& body : bodies) {
            TakeOut(*body);
            body->body->_world = nullptr;
            body->body->_record = nullptr;
        }
    }

    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    // Joins, leaves and changes are taken in by the next flush; until then Bullet holds only what
    // is still valid.

    /// Brings Bullet's world in line with the joined bodies and colliders and their settings.
    void Flush() {
        if (!structureChanged)
            return;
        structureChanged = false;
        changedSinceStep = true;
        for (auto& collider : colliders) {
            BodyRecord* body = FindBody(*collider->collider);
            if (body != collider->body) {
                if (collider->body)
                    collider->body->dirty = true;
                collider->body = body;
                collider->entry.body = body;
                collider->dirty = true;
            }
            if (collider->dirty && collider->body)
                collider->body->dirty = true;
            collider->entry.layers = LayerBit(collider->collider->Layer());
            collider->entry.trigger = collider->collider->IsTrigger();
        }
        // Everything to rebuild leaves Bullet first, so that no shape goes while Bullet holds it.
        for (auto& body : bodies)
            if (body->dirty)
                TakeOut(*body);
        for (auto& collider : colliders)
            if (collider->dirty)
                TakeOut(*collider);
        for (auto& body : bodies)
            if (body->dirty)
                Rebuild(*body);
        for (auto& collider : colliders)
            if (collider->dirty)
                Rebuild(*collider);
    }

    /// The nearest joined body on the collider's object or above it.
    static BodyRecord* FindBody(const Collider& collider) {
        for (const Object* object = &collider.Owner(); object; object = object->Parent())
            if (const auto* body = object->GetComponent<RigidBody>(); body && body->_record)
                return body->_record;
        return nullptr;
    }

    void TakeOut(BodyRecord& body) {
        if (!body.inWorld)
            return;
        WakeTouching(*body.rigid);
        world.removeRigidBody(body.rigid.get());
        body.inWorld = false;
    }

    void TakeOut(ColliderRecord& collider) {
        if (!collider.own)
            return;
        WakeTouching(*collider.own);
        world.removeCollisionObject(collider.own.get());
        collider.own.reset();
    }

    /// Wakes the bodies whose pairs with `object` go with it, so that nothing rests on air.
    void WakeTouching(const btCollisionObject& object) {
        const btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (!proxy)
            return;
        btBroadphasePairArray& pairs = world.getPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            const btBroadphaseProxy* other = pairs[i].m_pProxy0 == proxy   ? pairs[i].m_pProxy1
                                             : pairs[i].m_pProxy1 == proxy ? pairs[i].m_pProxy0
                                                                           : nullptr;
            if (other)
                static_cast<btCollisionObject*>(other->m_clientObject)->activate();
        }
    }

    /// Makes the body's shape from its solid colliders, finds its centre of mass and puts it back into
    /// Bullet's world where its object is.
    void Rebuild(BodyRecord& body) {
        body.dirty = false;
        const Object& object = body.body->Owner();
        std::vector<ColliderRecord*> solids;
        int attached = 0, simulatedCount = 0;
        for (auto& collider : colliders) {
            if (collider->body != &body)
                continue;
            ++attached;
            const bool simulates = (simulated & collider->entry.layers) != 0;
            simulatedCount += simulates ? 1 : 0;
            if (collider->entry.trigger)
                continue;
            collider->dirty = false;
            collider->shape.reset();  // the cache keeps it for the shape made below
            if (simulates)
                solids.push_back(collider.get());
        }
        body.leftOut = attached > 0 && simulatedCount == 0;

        // The colliders' places, in the body's frame: its object's, without the scale.
        const glm::quat rotation = object.Rotation();
        const glm::mat4 toBody =
            glm::inverse(glm::translate(glm::mat4(1.0f), object.Position()) * glm::mat4_cast(rotation));
        auto compound = std::make_unique<btCompoundShape>(solids.size() > 1, static_cast<int>(solids.size()));
        std::vector<btScalar> masses;
        body.parts.clear();
        for (ColliderRecord* collider : solids) {
            const Object& owner = collider->collider->Owner();
            const glm::mat4 place = toBody * owner.LocalToWorld();
            collider->scale = ScaleOf(place);
            collider->shape = shapes.Get(*collider->collider, collider->scale, collider->entry.layers);
            if (!collider->shape)
                continue;
            const glm::vec3 center(place * glm::vec4(collider->collider->Center(), 1.0f));
            const glm::quat turn = glm::inverse(rotation) * owner.Rotation();
            compound->addChildShape(btTransform(ToBullet(turn), ToBullet(center)),
                                    collider->shape->bullet.get());
            masses.push_back(collider->shape->volume);
            body.parts.push_back(collider);
        }
        body.centerOfMass = btTransform::getIdentity();
        body.unitInertia = btVector3(1, 1, 1) / 6;  // a cube of 1 m, for a body without shape
        if (!masses.empty()) {
            btScalar total = 0;
            for (btScalar mass : masses) total += mass;
            for (btScalar& mass : masses) mass /= total;  // of 1 kg: the inertia scales with the mass
            compound->calculatePrincipalAxisTransform(masses.data(), body.centerOfMass, body.unitInertia);
            const btTransform fromCenter = body.centerOfMass.inverse();
            for (int i = 0; i < compound->getNumChildShapes(); ++i)
                compound->updateChildTransform(i, fromCenter * compound->getChildTransform(i), false);
            compound->recalculateLocalAabb();
        }
        body.rigid->setCollisionShape(compound.get());
        body.compound = std::move(compound);

        body.entry.layers = 0;
        for (const ColliderRecord* part : body.parts) body.entry.layers |= part->entry.layers;
        ApplyMode(body);
        body.rigid->setCenterOfMassTransform(PoseOf(object) * body.centerOfMass);
        body.seen = object.LocalToWorld();
        if (!body.leftOut) {
            world.addRigidBody(body.rigid.get(), 1, -1);
            body.inWorld = true;
        }
    }

    /// Gives a static collider or a trigger its own object in Bullet's world.
    void Rebuild(ColliderRecord& collider) {
        collider.dirty = false;
        const bool trigger = collider.entry.trigger;
        if (collider.body && !trigger)
            return;  // a part of its body's shape
        collider.shape.reset();
        if ((simulated & collider.entry.layers) == 0)
            return;
        const Object& owner = collider.collider->Owner();
        collider.seen = owner.LocalToWorld();
        collider.scale = ScaleOf(collider.seen);
        collider.shape = shapes.Get(*collider.collider, collider.scale, collider.entry.layers);
        if (!collider.shape)
            return;
        collider.entry.still = !collider.body || collider.body->mode != Mode::Dynamic;
        collider.own = std::make_unique<btCollisionObject>();
        collider.own->setCollisionShape(collider.shape->bullet.get());
        collider.own->setWorldTransform(OwnPose(collider));
        collider.own->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        collider.own->setActivationState(ISLAND_SLEEPING);  // moved by hand, never by the solver
        collider.own->setUserPointer(&collider.entry);
        world.addCollisionObject(collider.own.get(), 1, -1);
    }

    static btTransform OwnPose(const ColliderRecord& collider) {
        const Object& owner = collider.collider->Owner();
        const glm::vec3 center(collider.seen * glm::vec4(collider.collider->Center(), 1.0f));
        return btTransform(ToBullet(owner.Rotation()), ToBullet(center));
    }

    /// Sets the body up as its mode asks; the body is out of Bullet's world.
    void ApplyMode(BodyRecord& body) {
        btRigidBody& rigid = *body.rigid;
        body.mode = ModeOf(*body.body);
        body.entry.still = body.mode != Mode::Dynamic;
        const int flags = rigid.getCollisionFlags() &
                          ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
        if (body.mode == Mode::Dynamic) {
            rigid.setCollisionFlags(flags);
            rigid.forceActivationState(ACTIVE_TAG);
            rigid.setDeactivationTime(0);
        } else {
            rigid.setMassProps(0, btVector3(0, 0, 0));
            rigid.setCollisionFlags(flags |
                                    (body.mode == Mode::Kinematic ? btCollisionObject::CF_KINEMATIC_OBJECT
                                                                  : btCollisionObject::CF_STATIC_OBJECT));
            rigid.forceActivationState(body.mode == Mode::Kinematic ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            rigid.setLinearVelocity(btVector3(0, 0, 0));
            rigid.setAngularVelocity(btVector3(0, 0, 0));
        }
        ApplySettings(body);
    }

    /// Mass, constraints of single axes, drag and gravity, which need no new shape.
    void ApplySettings(BodyRecord& body) {
        const RigidBody& settings = *body.body;
        btRigidBody& rigid = *body.rigid;
        if (body.mode == Mode::Dynamic) {
            rigid.setMassProps(settings.Mass(), body.unitInertia * settings.Mass());
            rigid.updateInertiaTensor();
        }
        const Constraints constraints = settings.GetConstraints();
        const btVector3 linear = FreeAxes(constraints, Constraints::FreezePositionX,
                                          Constraints::FreezePositionY, Constraints::FreezePositionZ);
        const btVector3 angular = FreeAxes(constraints, Constraints::FreezeRotationX,
                                           Constraints::FreezeRotationY, Constraints::FreezeRotationZ);
        rigid.setLinearFactor(linear);
        rigid.setAngularFactor(angular);
        rigid.setLinearVelocity(rigid.getLinearVelocity() * linear);
        rigid.setAngularVelocity(rigid.getAngularVelocity() * angular);
        rigid.setDamping(1 - std::exp(-settings.Drag()), 1 - std::exp(-settings.AngularDrag()));
        if (settings.UsesGravity()) {
            rigid.setFlags(rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(ToBullet(gravity));
        } else {
            rigid.setFlags(rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rigid.setGravity(btVector3(0, 0, 0));
        }
    }

    void MarkAllDirty() {
        for (auto& body : bodies) body->dirty = true;
        for (auto& collider : colliders) collider->dirty = true;
        structureChanged = true;
    }

    // Poses

    /// Takes the poses of kinematic bodies, and of dynamic bodies whose objects code moved, from their
    /// objects. These wake the world.
    void SyncMovers() {
        for (auto& body : bodies) {
            if (!body->inWorld || body->mode == Mode::Frozen)
                continue;
            const Object& object = body->body->Owner();
            const glm::mat4& now = object.LocalToWorld();
            if (now == body->seen)
                continue;
            body->seen = now;
            btRigidBody& rigid = *body->rigid;
            const btTransform pose = PoseOf(object) * body->centerOfMass;
            rigid.setWorldTransform(pose);  // a kinematic body's motion since the last step is its velocity
            if (body->mode == Mode::Dynamic) {
                rigid.setInterpolationWorldTransform(pose);
                rigid.activate(true);
            }
            world.updateSingleAabb(&rigid);
            changedSinceStep = true;
        }
    }

    /// Takes the poses of frozen bodies, static colliders and triggers from their objects.
    void SyncStill() {
        for (auto& body : bodies) {
            if (!body->inWorld || body->mode != Mode::Frozen)
                continue;
            const Object& object = body->body->Owner();
            const glm::mat4& now = object.LocalToWorld();
            if (now == body->seen)
                continue;
            body->seen = now;
            body->rigid->setCenterOfMassTransform(PoseOf(object) * body->centerOfMass);
            world.updateSingleAabb(body->rigid.get());
        }
        for (auto& collider : colliders) {
            if (!collider->own)
                continue;
            const glm::mat4& now = collider->collider->Owner().LocalToWorld();
            if (now == collider->seen)
                continue;
            if (glm::any(glm::greaterThan(glm::abs(ScaleOf(now) - collider->scale), glm::vec3(1e-6f)))) {
                TakeOut(*collider);
                Rebuild(*collider);  // a new scale needs a new shape
                continue;
            }
            collider->seen = now;
            collider->own->setWorldTransform(OwnPose(*collider));
            world.updateSingleAabb(collider->own.get());
        }
    }

    bool AnyAwake() const {
        return std::any_of(bodies.begin(), bodies.end(), [](const auto& body) {
            return body->inWorld && body->mode == Mode::Dynamic && body->rigid->isActive();
        });
    }

    /// Puts each dynamic body's pose on its object, the bodies above first: writing a body moves the
    /// objects below it, whose bodies are then written again where they are.
    void WriteBack() {
        writeOrder.clear();
        for (auto& body : bodies)
            if (body->inWorld && body->mode == Mode::Dynamic)
                writeOrder.emplace_back(Depth(body->body->Owner()), body.get());
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [depth, body] : writeOrder) {
            Object& object = body->body->Owner();
            if (!body->rigid->isActive() && object.LocalToWorld() == body->seen)
                continue;
            const btTransform pose = body->rigid->getWorldTransform() * body->centerOfMass.inverse();
            object.SetPosition(ToGlm(pose.getOrigin()));
            object.SetRotation(glm::normalize(ToGlm(pose.getRotation())));
            body->seen = object.LocalToWorld();
        }
    }

    // Contacts

    /// The collider of `entry` that a contact point names.
    static ColliderRecord* PartOf(const Entry& entry, int index) {
        if (entry.collider)
            return entry.collider;
        if (!entry.body || index < 0 || index >= static_cast<int>(entry.body->parts.size()))
            return nullptr;
        return entry.body->parts[index];
    }

    /// Adds the pairs of objects that two touching colliders stand for.
    void AddTouch(const ColliderRecord* a, const ColliderRecord* b) {
        if (a->order > b->order)
            std::swap(a, b);
        const bool trigger = a->entry.trigger || b->entry.trigger;
        const auto sides = [](const ColliderRecord& collider) {
            Object* own = &collider.collider->Owner();
            Object* body = collider.body ? &collider.body->body->Owner() : nullptr;
            return std::array<Object*, 2>{own, body == own ? nullptr : body};
        };
        for (Object* x : sides(*a)) {
            for (Object* y : sides(*b)) {
                if (!x || !y || x == y || x->IsDestroying() || y->IsDestroying())
                    continue;
                const Touch::Key key{trigger, std::min(x->Id(), y->Id()), std::max(x->Id(), y->Id())};
                if (foundKeys.insert(key).second)
                    found.push_back({key, Weak<Object>(x), Weak<Object>(y)});
            }
        }
    }

    /// Finds the pairs that touch after a step, and queues those that began and those that ended.
    void GatherContacts() {
        found.clear();
        foundKeys.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
            const Entry* a = EntryOf(manifold.getBody0());
            const Entry* b = EntryOf(manifold.getBody1());
            if (!a || !b)
                continue;
            for (int p = 0; p < manifold.getNumContacts(); ++p) {
                const btManifoldPoint& point = manifold.getContactPoint(p);
                if (point.getDistance() > TOUCH_DISTANCE)
                    continue;
                const ColliderRecord* first = PartOf(*a, point.m_index0);
                const ColliderRecord* second = PartOf(*b, point.m_index1);
                if (first && second)
                    AddTouch(first, second);
            }
        }
        for (const Touch& touch : touching)
            if (!foundKeys.contains(touch.key))
                Queue(touch, touch.key.trigger ? ContactKind::TriggerExit : ContactKind::CollisionExit);
        for (const Touch& touch : found)
            if (!touchingKeys.contains(touch.key))
                Queue(touch, touch.key.trigger ? ContactKind::TriggerEnter : ContactKind::CollisionEnter);
        std::swap(touching, found);
        std::swap(touchingKeys, foundKeys);
    }

    /// An object on its way out takes part in no contact, beginning or end.
    static void Queue(const Touch& touch, ContactKind kind) {
        Object* a = touch.a.Get();
        Object* b = touch.b.Get();
        if (a && b && !a->IsDestroying() && !b->IsDestroying())
            a->GetScene().QueueContact(kind, *a, *b);
    }

    // Declared first, so that they go last: everything below points at them.
    LayerMatrix matrix;
    bullet::ShapeCache shapes{matrix};
    // Bullet's world; declared in the order they are made.
    btDefaultCollisionConfiguration configuration;
    Dispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter filter{matrix};

    std::uint32_t simulated = ALL_LAYERS;  ///< the layers that take part
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<BodyRecord>> bodies;  ///< in the order they joined
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    bool structureChanged = false;  ///< joins, leaves or settings wait for the next flush
    bool changedSinceStep = false;  ///< the next step may not be skipped
    std::uint64_t nextOrder = 1;    ///< of the colliders joining
    std::vector<Touch> touching;    ///< the pairs that touched after the last step, as found
    TouchKeys touchingKeys;
    // Kept between steps for their storage.
    std::vector<Touch> found;
    TouchKeys foundKeys;
    std::vector<std::pair<int, BodyRecord*>> writeOrder;
};

PhysicsWorld::PhysicsWorld() : _impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

std::size_t PhysicsWorld::ShapesKept() const {
    return _impl->shapes.Size();
}

PhysicsWorld& PhysicsWorld::Of(const Scene& scene) {
    if (auto* world = scene.FindSystem<PhysicsWorld>())
        return *world;
    Fatal(
        "a rigid body or collider woke in a scene without a PhysicsWorld: add one with "
        "scene.AddSystem<engine::physics::PhysicsWorld>()");
}

// Settings

glm::vec3 PhysicsWorld::Gravity() const {
    return _impl->gravity;
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    Impl& impl = *_impl;
    impl.gravity = gravity;
    impl.world.setGravity(ToBullet(gravity));
    for (auto& body : impl.bodies) {
        impl.ApplySettings(*body);
        body->rigid->activate();
    }
    impl.changedSinceStep = true;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    CheckLayer(a);
    CheckLayer(b);
    auto& rows = _impl->matrix.rows;
    if (ignore) {
        rows[a] &= ~LayerBit(b);
        rows[b] &= ~LayerBit(a);
    } else {
        rows[a] |= LayerBit(b);
        rows[b] |= LayerBit(a);
    }
    _impl->MarkAllDirty();  // pairs already found were filtered by the old matrix
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    CheckLayer(a);
    CheckLayer(b);
    return (_impl->matrix.rows[a] & LayerBit(b)) == 0;
}

void PhysicsWorld::SetSimulateLayer(int layer, bool simulate) {
    CheckLayer(layer);
    if (simulate)
        _impl->simulated |= LayerBit(layer);
    else
        _impl->simulated &= ~LayerBit(layer);
    _impl->MarkAllDirty();
}

bool PhysicsWorld::SimulatesLayer(int layer) const {
    CheckLayer(layer);
    return (_impl->simulated & LayerBit(layer)) != 0;
}

// Queries

std::vector<Collider*> PhysicsWorld::OverlapSphere(const glm::vec3& center, float radius,
                                                   std::uint32_t layerMask) {
    Impl& impl = *_impl;
    impl.Flush();
    impl.SyncMovers();
    impl.SyncStill();

    struct Found final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe = nullptr;
        std::uint32_t mask = 0;
        std::vector<ColliderRecord*> colliders;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const Entry* entry = EntryOf(proxy);
            return entry && (entry->layers & mask) != 0;
        }
        btScalar addSingleResult(btManifoldPoint& /*point*/, const btCollisionObjectWrapper* a, int /*partA*/,
                                 int /*indexA*/, const btCollisionObjectWrapper* b, int /*partB*/,
                                 int /*indexB*/) override {
            const btCollisionObjectWrapper* other = a->getCollisionObject() == probe ? b : a;
            // The wrapper of a body's part carries the part's index in the body's shape.
            const Entry* entry = EntryOf(other->getCollisionObject());
            ColliderRecord* collider = entry ? Impl::PartOf(*entry, other->m_index) : nullptr;
            if (collider && (collider->entry.layers & mask) != 0)
                colliders.push_back(collider);
            return 0;
        }
    };

    btSphereShape sphere(std::max(radius, 0.0f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBullet(center)));
    Found found;
    found.probe = &probe;
    found.mask = layerMask;
    impl.world.contactTest(&probe, found);

    // In the order the colliders joined.
    std::vector<Collider*> result;
    for (const auto& collider : impl.colliders)
        if (std::find(found.colliders.begin(), found.colliders.end(), collider.get()) !=
            found.colliders.end())
            result.push_back(collider->collider);
    return result;
}

// The step

void PhysicsWorld::FixedStep(float seconds) {
    Impl& impl = *_impl;
    impl.Flush();
    impl.SyncMovers();
    if (!impl.changedSinceStep && !impl.AnyAwake()) {
        ++_skippedSteps;
        return;
    }
    impl.SyncStill();
    impl.world.stepSimulation(seconds, 0, seconds);
    impl.WriteBack();
    impl.GatherContacts();
    impl.changedSinceStep = false;
    ++_simulatedSteps;
}

// Called by the components

void PhysicsWorld::Join(RigidBody& body) {
    Impl& impl = *_impl;
    auto record = std::make_unique<BodyRecord>();
    record->body = &body;
    record->compound = std::make_unique<btCompoundShape>(false, 0);
    const btRigidBody::btRigidBodyConstructionInfo info(body.Mass(), nullptr, record->compound.get(),
                                                        record->unitInertia * body.Mass());
    record->rigid = std::make_unique<btRigidBody>(info);
    record->rigid->setUserPointer(&record->entry);
    record->rigid->setLinearVelocity(ToBullet(body._velocity));
    record->rigid->setAngularVelocity(ToBullet(body._angularVelocity));
    record->entry.object = &body.Owner();
    record->entry.body = record.get();
    impl.ApplyMode(*record);
    body._record = record.get();
    impl.bodies.push_back(std::move(record));
    impl.structureChanged = true;
}

void PhysicsWorld::Leave(RigidBody& body) {
    Impl& impl = *_impl;
    BodyRecord* record = body._record;
    body._velocity = ToGlm(record->rigid->getLinearVelocity());
    body._angularVelocity = ToGlm(record->rigid->getAngularVelocity());
    impl.TakeOut(*record);
    for (auto& collider : impl.colliders) {
        if (collider->body != record)
            continue;
        collider->body = nullptr;
        collider->entry.body = nullptr;
        collider->dirty = true;
    }
    std::erase_if(impl.bodies, [record](const auto& b) { return b.get() == record; });
    body._record = nullptr;
    impl.structureChanged = true;
}

void PhysicsWorld::Join(Collider& collider) {
    Impl& impl = *_impl;
    auto record = std::make_unique<ColliderRecord>();
    record->collider = &collider;
    record->order = impl.nextOrder++;
    record->entry.object = &collider.Owner();
    record->entry.collider = record.get();
    collider._record = record.get();
    impl.colliders.push_back(std::move(record));
    impl.structureChanged = true;
}

void PhysicsWorld::Leave(Collider& collider) {
    Impl& impl = *_impl;
    ColliderRecord* record = collider._record;
    impl.TakeOut(*record);
    if (BodyRecord* body = record->body) {
        if (std::find(body->parts.begin(), body->parts.end(), record) != body->parts.end()) {
            impl.TakeOut(*body);  // Bullet holds the shape in the body's
            std::erase(body->parts, record);
        }
        body->dirty = true;
    }
    std::erase_if(impl.colliders, [record](const auto& c) { return c.get() == record; });
    collider._record = nullptr;
    impl.structureChanged = true;
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    collider._record->dirty = true;
    _impl->structureChanged = true;
}

void PhysicsWorld::BodyChanged(RigidBody& body) {
    Impl& impl = *_impl;
    BodyRecord& record = *body._record;
    impl.ApplySettings(record);
    if (record.inWorld && record.mode == Mode::Dynamic)
        record.rigid->activate(true);
    impl.changedSinceStep = true;
}

void PhysicsWorld::ModeChanged(RigidBody& body) {
    Impl& impl = *_impl;
    BodyRecord& record = *body._record;
    if (ModeOf(body) == record.mode) {
        BodyChanged(body);
        return;
    }
    // A new mode starts at rest, where the object is now.
    record.rigid->setLinearVelocity(btVector3(0, 0, 0));
    record.rigid->setAngularVelocity(btVector3(0, 0, 0));
    record.dirty = true;
    impl.structureChanged = true;
    impl.Flush();
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& collider) const {
    const ColliderRecord* record = collider._record;
    return record && record->body ? record->body->body : nullptr;
}

glm::vec3 PhysicsWorld::Velocity(const RigidBody& body, bool angular) const {
    const btRigidBody& rigid = *body._record->rigid;
    return ToGlm(angular ? rigid.getAngularVelocity() : rigid.getLinearVelocity());
}

void PhysicsWorld::SetVelocity(RigidBody& body, const glm::vec3& velocity, bool angular) {
    _impl->Flush();
    BodyRecord& record = *body._record;
    if (record.mode != Mode::Dynamic)
        return;
    btRigidBody& rigid = *record.rigid;
    if (angular)
        rigid.setAngularVelocity(ToBullet(velocity) * rigid.getAngularFactor());
    else
        rigid.setLinearVelocity(ToBullet(velocity) * rigid.getLinearFactor());
    rigid.activate(true);
}

void PhysicsWorld::AddForce(RigidBody& body, const glm::vec3& force, const glm::vec3* position,
                            ForceMode mode) {
    _impl->Flush();
    BodyRecord& record = *body._record;
    if (record.mode != Mode::Dynamic || !record.inWorld)
        return;
    btRigidBody& rigid = *record.rigid;
    rigid.activate(true);
    const btVector3 push = ToBullet(force);
    const btVector3 arm =
        position ? ToBullet(*position) - rigid.getCenterOfMassPosition() : btVector3(0, 0, 0);
    if (mode == ForceMode::Force)
        rigid.applyForce(push, arm);
    else
        rigid.applyImpulse(push, arm);
}

void PhysicsWorld::AddExplosionForce(RigidBody& body, float force, const glm::vec3& position, float radius,
                                     float upwardsModifier, ForceMode mode) {
    _impl->Flush();
    BodyRecord& record = *body._record;
    if (record.mode != Mode::Dynamic || !record.inWorld)
        return;
    const btRigidBody& rigid = *record.rigid;
    const glm::vec3 centerOfMass = ToGlm(rigid.getCenterOfMassPosition());
    glm::vec3 nearest = centerOfMass;
    if (!record.parts.empty()) {
        btVector3 low, high;
        rigid.getAabb(low, high);
        nearest = glm::clamp(position, ToGlm(low), ToGlm(high));
    }
    const float distance = glm::length(nearest - position);
    if (radius > 0 && distance >= radius)
        return;
    const float falloff = radius > 0 ? 1 - distance / radius : 1;
    const glm::vec3 away = centerOfMass - (position - glm::vec3(0.0f, upwardsModifier, 0.0f));
    const float length = glm::length(away);
    const glm::vec3 direction = length > 1e-6f ? away / length : glm::vec3(0.0f, 1.0f, 0.0f);
    AddForce(body, direction * (force * falloff), &nearest, mode);
}

bool PhysicsWorld::IsSleeping(const RigidBody& body) const {
    const BodyRecord& record = *body._record;
    switch (record.mode) {
        case Mode::Frozen:
            return true;
        case Mode::Kinematic:
            return false;
        case Mode::Dynamic:
            return record.inWorld ? !record.rigid->isActive() : record.leftOut;
    }
    return false;
}

void PhysicsWorld::WakeUp(RigidBody& body) {
    _impl->Flush();
    BodyRecord& record = *body._record;
    if (record.mode == Mode::Dynamic && record.inWorld)
        record.rigid->activate(true);
}

}  // namespace engine::physics
