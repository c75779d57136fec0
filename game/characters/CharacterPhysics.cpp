/*
 * Polls a character's rigid bodies each frame for parts that dropped out of the arena, and handles
 * its landing from the collision callback. Start fills the list of weak handles that Update walks,
 * while Freeze and Unfreeze look the bodies up anew and so do not depend on it. The landing is
 * guarded by a flag that is set once and not cleared here.
 */
#include "game/characters/CharacterPhysics.h"

#include "engine/core/Scene.h"
#include "engine/core/Trace.h"
#include "game/characters/CharacterAnimator.h"

namespace tarvel::Characters {

using engine::physics::Constraints;
using engine::physics::RigidBody;

void CharacterPhysics::Freeze() {
    // The pass on the next line overwrites this with FreezeAll if `_rb` is an active body of this
    // object's tree; the z-only lock lasts just where that pass skips it.
    _rb->SetConstraints(Constraints::FreezeRotationZ);
    SetConstraintsBelow(Constraints::FreezeAll);
}

void CharacterPhysics::Unfreeze() {
    SetConstraintsBelow(Constraints::None);
}

void CharacterPhysics::SetConstraintsBelow(Constraints constraints) {
    for (RigidBody* body : Owner().GetComponentsInChildren<RigidBody>())
        if (body->IsActiveAndEnabled())
            body->SetConstraints(constraints);
}

void CharacterPhysics::Start() {
    for (RigidBody* body : Owner().GetComponentsInChildren<RigidBody>()) _bodies.emplace_back(*body);
}

void CharacterPhysics::Update() {
    for (const engine::Weak<RigidBody>& handle : _bodies) {
        RigidBody* body = handle.Get();
        // Cheap tests first: most of the time every body is frozen, standing where it is posed.
        if (!body || !body->Enabled() || HasAll(body->GetConstraints(), Constraints::FreezeAll))
            continue;
        engine::Object& object = body->Owner();
        if (object.Position().y >= FALLEN_OFF_HEIGHT || !body->IsActiveAndEnabled())
            continue;
        if (engine::Trace::IsOpen())
            engine::Trace::Write("fell", {{"on", object.Name()}});
        // The own object has to stay for the parts below it, so only its body is disabled; the
        // enabled test above then skips it, and the fall is not traced every frame.
        if (&object == &Owner())
            body->SetEnabled(false);
        else
            GetScene().Destroy(object);
    }
}

void CharacterPhysics::OnCollisionEnter(engine::Object& other) {
    if (_hasLanded || other.Tag() != BASE_TAG)
        return;
    _hasLanded = true;
    _rb->SetConstraints(Constraints::FreezeAll);
    _characterAnimator->PlayLandAnimation();
    _characterAnimator->Owner().SetPosition(other.Position() + glm::vec3(0.0f, LANDING_HEIGHT, 0.0f));
    OnLanded.Invoke();
}

}  // namespace tarvel::Characters
