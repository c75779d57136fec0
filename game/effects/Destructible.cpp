/*
 * Swaps a breakable layer for its broken copy, and can push nearby bodies away. A touch of the
 * floor, Explode and PlayerBase's ExplodeNext all lead to ReplaceWithFractured, which hides the
 * layer, builds the copy and leaves both removals to delays. The copy's pieces get their push from
 * its own DebrisBurst, not from CreateExplosion.
 */
#include "game/effects/Destructible.h"

#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::Effects {

engine::Object* Destructible::ReplaceWithFractured() {
    engine::Object& layer = Owner();
    engine::Scene& scene = layer.GetScene();
    const glm::vec3 position = layer.Position();
    layer.SetActive(false);
    scene.Destroy(layer, LAYER_DESTROY_DELAY);
    if (!fracturedCopy.build)
        return nullptr;
    // At the layer's place, turned as the template turns its root.
    engine::Object* copy = nullptr;
    // DebrisBurst::Start takes the copy's position as the burst's centre, so the copy must stand
    // at the layer's place before it starts.
    scene.Build([&] {
        copy = &scene.Instantiate(fracturedCopy, layer.Parent());
        copy->SetPosition(position);
    });
    Utils::FunctionTimer::Create(
        [target = engine::Weak<engine::Object>(copy)] {
            // The copy may have gone before its two seconds are up, hence the weak handle.
            if (engine::Object* gone = target.Get())
                gone->GetScene().Destroy(*gone);
        },
        COPY_LIFETIME);
    return copy;
}

void Destructible::CreateExplosion(const glm::vec3& epicenter) {
    auto& world = engine::physics::PhysicsWorld::Of(GetScene());
    const auto radius = static_cast<float>(explosionRadius);
    const glm::vec3 center = Owner().Position();
    for (engine::physics::Collider* collider : world.OverlapSphere(epicenter, radius))
        if (engine::physics::RigidBody* body = collider->AttachedRigidBody())
            body->AddExplosionForce(static_cast<float>(explosionForce), center, radius, explosionUpward);
}

void Destructible::OnTriggerEnter(engine::Object& other) {
    if (other.Name() == FLOOR_NAME)
        ReplaceWithFractured();
}

}  // namespace tarvel::Effects
