/*
 * Moves an amount between 0 and 1 by frame time and writes it to the material; StartDissolve and
 * Undissolve only set the direction that Update follows.
 */
#include "game/effects/DissolveEffect.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace tarvel::Effects {

void DissolveEffect::StartDissolve(float dissolveSpeed) {
    _dissolveSpeed = dissolveSpeed;
    _isDissolving = true;
}

void DissolveEffect::Undissolve(float undissolveSpeed) {
    _dissolveSpeed = undissolveSpeed;
    _isDissolving = false;
}

void DissolveEffect::Update() {
    if (!material)
        return;
    const float step = engine::Time::DeltaTime();
    // A change of direction goes on from the present amount: turned back at 0.6, it reaches 0
    // after 0.6 s.
    _dissolveAmount = std::clamp(_dissolveAmount + (_isDissolving ? step : -step), 0.0f, 1.0f);
    material->SetFloat(engine::render::Material::DISSOLVE_AMOUNT, _dissolveAmount);
}

}  // namespace tarvel::Effects
