/*
 * Passes animation commands to the animator, and on losing switches it off so that physics moves
 * the body.
 */
#include "game/characters/CharacterAnimator.h"

#include "game/characters/CharacterPhysics.h"

namespace tarvel::Characters {

void CharacterAnimator::PlayMistakeAnimation() {
    _animator->SetTrigger("Mistake");
}

void CharacterAnimator::PlayThinkAnimation() {
    _animator->SetTrigger("turnStart");
}

void CharacterAnimator::PlayDanceAnimation() {
    _animator->Play("dancein");
}

void CharacterAnimator::PlayLandAnimation() {
    _animator->SetTrigger("Land");
}

void CharacterAnimator::PlayLoseAnimation() {
    // The bodies stay frozen until both the collider and the animator are off.
    _physics->Freeze();
    _collider->SetEnabled(false);
    _animator->SetEnabled(false);
    _physics->Unfreeze();
}

}  // namespace tarvel::Characters
