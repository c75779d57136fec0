/*
 * Breaks a base down from the front of `layers`, one layer per ExplodeNext call. ExplodeAll
 * schedules one such call for each layer, adds the haptics and the boom, and runs its callback
 * after the last. `_exploding` tells the two uses apart when the sound is chosen.
 */
#include "game/environment/PlayerBase.h"

#include "engine/anim/Animator.h"
#include "engine/core/Bind.h"
#include "engine/core/Trace.h"
#include "engine/platform/Haptics.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::Environment {

using Utils::FunctionTimer;

void PlayerBase::Awake() {
    FunctionTimer::Create(engine::Bind(*this,
                                       [](PlayerBase& base) {
                                           if (auto* animator = base.GetComponent<engine::Animator>())
                                               animator->SetEnabled(false);
                                       }),
                          ANIMATOR_OFF_DELAY);
}

// `hitted` is set even when no layer is left to break.
void PlayerBase::ExplodeNext() {
    hitted = true;
    if (layers.empty())
        return;
    // The reference is empty if the layer is already destroyed, as after it touched the floor. Its
    // entry is still removed, but without sound or trace.
    Effects::Destructible* first = layers.front().Get();
    if (first) {
        first->ReplaceWithFractured();
        // A ring knocked off by a mistake breaks; the loser's base bursts layer by layer.
        Utils::PlaySoundAt(_exploding ? Scriptable::Sound::BaseCrack : Scriptable::Sound::RingBreak,
                           Managers::SideOf(side));
    }
    layers.erase(layers.begin());
    // Written after the erase, because the replaced layer lives on hidden for 0.2 s and would
    // otherwise still be counted in "left".
    if (first && engine::Trace::IsOpen())
        engine::Trace::Write("layer", {{"side", side == Managers::Turn::Player ? "Player" : "Enemy"},
                                       {"left", StandingLayers()}});
}

void PlayerBase::ExplodeAll(std::function<void()> callback) {
    hitted = true;
    // The count is taken once. Three layers break at 0, 0.2 and 0.4 s, and the callback runs at
    // about 0.6 s. With no layers the method returns without running the callback.
    const std::size_t count = layers.size();
    if (count == 0)
        return;
    _exploding = true;
    float delay = 0;
    for (std::size_t i = 0; i < count; ++i) {
        FunctionTimer::Create(engine::Bind(*this, &PlayerBase::ExplodeNext),
                              static_cast<float>(i) * LAYER_INTERVAL);
        delay += LAYER_INTERVAL;  // 0.2 added once a layer, in 32-bit float
    }
    JHJSSHSJH();
    FunctionTimer::Create(std::move(callback), delay);
}

void PlayerBase::JHJSSHSJH() {
    FunctionTimer::Create([] { engine::Haptics::Heavy(); }, 0.4f);
    // The boom comes with the heavy impact.
    FunctionTimer::Create(
        [base = Managers::SideOf(side)] { Utils::PlaySoundAt(Scriptable::Sound::BaseBoom, base); }, 0.4f);
    FunctionTimer::Create([] { engine::Haptics::Light(); }, 0.5f);
    FunctionTimer::Create([] { engine::Haptics::Light(); }, 0.55f);
    FunctionTimer::Create([] { engine::Haptics::Light(); }, 0.6f);
}

// Counts only layers that still exist, so the result can be lower than `layers.size()`.
int PlayerBase::StandingLayers() const {
    int standing = 0;
    for (const auto& layer : layers) standing += layer ? 1 : 0;
    return standing;
}

}  // namespace tarvel::Environment
