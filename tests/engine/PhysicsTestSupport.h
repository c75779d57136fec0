#pragma once
// The physics tests' scene: a PhysicsWorld system, frames of 1/60 s (one fixed step each), a static
// floor whose top is at y = 0, and a component that writes the contacts of its object to a journal.

#include <functional>
#include <glm/vec3.hpp>
#include <string>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {

/// Names a parameterised case by its `name`.
struct CaseName {
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& info) const {
        return info.param.name;
    }
};

/// One frame, and one fixed step.
inline constexpr float kStep = 1.0f / 60.0f;

/// Writes "Self.OnCollisionEnter(Other)" and the like; runs an optional action on each contact.
class ContactLog : public engine::Component {
public:
    explicit ContactLog(Journal& journal) : Component(false), _journal(journal) {}

    std::function<void(engine::Object& other)> onContact;

protected:
    void OnCollisionEnter(engine::Object& other) override { Add("OnCollisionEnter", other); }
    void OnCollisionExit(engine::Object& other) override { Add("OnCollisionExit", other); }
    void OnTriggerEnter(engine::Object& other) override { Add("OnTriggerEnter", other); }
    void OnTriggerExit(engine::Object& other) override { Add("OnTriggerExit", other); }

private:
    void Add(const std::string& hook, engine::Object& other) {
        _journal.Add(Owner().Name() + "." + hook + "(" + other.Name() + ")");
        if (onContact)
            onContact(other);
    }

    Journal& _journal;
};

class PhysicsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        world = &GetScene().AddSystem<engine::physics::PhysicsWorld>();
    }

    void Frames(int count) { Step(count, kStep); }

    /// An object at a world position, with a contact log.
    engine::Object& Thing(const std::string& name, const glm::vec3& position,
                          engine::Object* parent = nullptr) {
        engine::Object& object = GetScene().CreateObject(name, parent);
        object.SetPosition(position);
        object.AddComponent<ContactLog>(journal);
        return object;
    }
    /// A box collider without a body: static.
    engine::Object& StaticBox(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
        engine::Object& object = Thing(name, position);
        object.AddComponent<engine::physics::BoxCollider>(size);
        return object;
    }
    engine::Object& Floor() { return StaticBox("Floor", {0, -0.5f, 0}, {40, 1, 40}); }
    /// A dynamic body with a box collider.
    engine::Object& Box(const std::string& name, const glm::vec3& position,
                        const glm::vec3& size = glm::vec3(1)) {
        engine::Object& object = Thing(name, position);
        object.AddComponent<engine::physics::RigidBody>();
        object.AddComponent<engine::physics::BoxCollider>(size);
        return object;
    }
    static engine::physics::RigidBody& Body(engine::Object& object) {
        return *object.GetComponent<engine::physics::RigidBody>();
    }
    /// Frames until the body sleeps (at most `limit`); whether it did.
    bool RunUntilAsleep(engine::Object& object, int limit = 600) {
        for (int i = 0; i < limit && !Body(object).IsSleeping(); ++i) Frames(1);
        return Body(object).IsSleeping();
    }

    engine::physics::PhysicsWorld* world = nullptr;
};

}  // namespace enginetest
