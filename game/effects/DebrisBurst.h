#pragma once
/// The burst of a fractured copy: when the copy appears, its pieces are pushed away from the copy's
/// centre (the broken layer's) by the layer's explosion force, radius and upward modifier; later they
/// may dissolve away before the copy goes.

#include "engine/core/Component.h"

namespace tarvel::Effects {

class DebrisBurst : public engine::Component {
public:
    // Template settings
    int explosionForce = 0;
    int explosionRadius = 0;
    float explosionUpward = 0;
    /// Seconds after the burst at which every DissolveEffect below starts dissolving; negative: never.
    float dissolveAfter = -1;

    /// The share of the force a burst has under reduced motion: the pieces drop off rather than fly.
    static constexpr float REDUCED_MOTION_FORCE = 0.25f;
    /// Reduced motion for every burst (off unless set; a process reset turns it off).
    static void SetReducedMotion(bool reduced);
    static bool ReducedMotion();

protected:
    void Start() override;
};

}  // namespace tarvel::Effects
