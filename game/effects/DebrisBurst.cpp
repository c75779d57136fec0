/*
 * Pushes the rigid bodies below its object away from the object's position, once, in Start, and
 * can set off their dissolve later by a timer. The reduced-motion flag is shared by all bursts and
 * read in Start, so a change affects only bursts that start afterwards.
 */
#include "game/effects/DebrisBurst.h"

#include "engine/core/Bind.h"
#include "engine/core/ProcessState.h"
#include "engine/physics/RigidBody.h"
#include "game/effects/DissolveEffect.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::Effects {
namespace {

bool& ReducedFlag() {
    static bool reduced = false;
    // A static initialiser runs once, so the reset handler is registered on the first call only.
    static const bool resets = (engine::OnProcessReset([] { reduced = false; }), true);
    (void)resets;
    return reduced;
}

}  // namespace

void DebrisBurst::SetReducedMotion(bool reduced) {
    ReducedFlag() = reduced;
}

bool DebrisBurst::ReducedMotion() {
    return ReducedFlag();
}

void DebrisBurst::Start() {
    // The pieces' bodies joined the world when the copy was built; the first fixed step moves them.
    const glm::vec3 center = Owner().Position();
    // With a force of 400, reduced motion leaves 400 * 0.25 = 100.
    const float force = static_cast<float>(explosionForce) * (ReducedFlag() ? REDUCED_MOTION_FORCE : 1.0f);
    for (auto* body : Owner().GetComponentsInChildren<engine::physics::RigidBody>())
        body->AddExplosionForce(force, center, static_cast<float>(explosionRadius), explosionUpward);
    if (dissolveAfter < 0)
        return;
    Utils::FunctionTimer::Create(
        engine::Bind(*this,
                     [](DebrisBurst& burst) {
                         // The effects are looked up when the timer fires, not when the burst
                         // starts.
                         for (auto* effect : burst.Owner().GetComponentsInChildren<DissolveEffect>())
                             effect->StartDissolve(1.0f);
                     }),
        dissolveAfter);
}

}  // namespace tarvel::Effects
