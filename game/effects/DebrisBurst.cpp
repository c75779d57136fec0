#include "game/effects/DebrisBurst.h"

#include "engine/core/Bind.h"
#include "engine/physics/RigidBody.h"
#include "game/effects/DissolveEffect.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::Effects {

void DebrisBurst::Start() {
    // The pieces' bodies joined the world when the copy was built; the first fixed step moves them.
    const glm::vec3 center = Owner().Position();
    for (auto* body : Owner().GetComponentsInChildren<engine::physics::RigidBody>())
        body->AddExplosionForce(static_cast<float>(explosionForce), center,
                                static_cast<float>(explosionRadius), explosionUpward);
    if (dissolveAfter < 0)
        return;
    Utils::FunctionTimer::Create(
        engine::Bind(*this,
                     [](DebrisBurst& burst) {
                         for (auto* effect : burst.Owner().GetComponentsInChildren<DissolveEffect>())
                             effect->StartDissolve(1.0f);
                     }),
        dissolveAfter);
}

}  // namespace tarvel::Effects
