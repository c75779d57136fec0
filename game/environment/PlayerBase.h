#pragma once
/// One side's base: the layers still standing, in the order they are knocked off. Every wrong letter
/// of the side knocks off the first one; a lost battle blows them all apart, one every 0.2 s, with a
/// pattern of haptic pulses. A fresh base switches off its own animator 1.1 s after it appears.

#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "game/effects/Destructible.h"
#include "game/managers/Turn.h"

namespace tarvel::Environment {

class PlayerBase : public engine::Component {
public:
    static constexpr float LAYER_INTERVAL = 0.2f;
    static constexpr float ANIMATOR_OFF_DELAY = 1.1f;

    // Template settings
    /// The layers still standing, the next to go first.
    std::vector<engine::Weak<Effects::Destructible>> layers;
    /// Whose base it is: names the side in the trace.
    Managers::Turn side = Managers::Turn::Player;

    /// Set once the base has lost a layer or started exploding.
    bool hitted = false;

    /// Knocks off the first remaining layer (one already gone is dropped without a copy), and traces
    /// {"kind":"layer","side":...,"left":N} when a layer went; it sounds as a ring breaking off, or
    /// once the base explodes, as a layer bursting.
    void ExplodeNext();
    /// Blows every remaining layer apart, one every 0.2 s starting at the next frame, plays the haptic
    /// pattern and calls `callback` 0.2 s after the last layer. An empty base only sets `hitted`.
    void ExplodeAll(std::function<void()> callback);
    /// The explosion's haptic pattern: heavy after 0.4 s, light after 0.5, 0.55 and 0.6 s; the
    /// boom sounds with the heavy impact.
    void JHJSSHSJH();

    /// Entries of `layers` whose layer still exists.
    int StandingLayers() const;

protected:
    void Awake() override;

private:
    bool _exploding = false;  ///< ExplodeAll began: layers burst rather than break off
};

}  // namespace tarvel::Environment
