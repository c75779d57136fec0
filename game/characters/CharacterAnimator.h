#pragma once
/// The character's side of the game's animation commands: each becomes a trigger or a state of the
/// character's animation state machine. Losing hands the body over to physics: the state machine
/// lets go of the pose and every body part falls under physics alone.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "engine/physics/Collider.h"

namespace tarvel::Characters {

class CharacterPhysics;

class CharacterAnimator : public engine::Component {
public:
    CharacterAnimator() : Component(false) {}

    // Template references
    engine::Weak<engine::Animator> _animator;
    engine::Weak<engine::physics::BoxCollider> _collider;
    engine::Weak<CharacterPhysics> _physics;

    /// Trigger "Mistake".
    void PlayMistakeAnimation();
    /// Trigger "turnStart".
    void PlayThinkAnimation();
    /// A straight jump into the state "dancein" (no trigger).
    void PlayDanceAnimation();
    /// Trigger "Land".
    void PlayLandAnimation();
    /// Freezes every body, disables the collider and the state machine, then frees every body.
    void PlayLoseAnimation();
    /// Nothing: thinking ends by the state machine's own timing.
    void EndThinkAnimation() {}
};

}  // namespace tarvel::Characters
