#pragma once
/// Counts every battle in the player's stats (see PlayerStats) as it ends: a win (with its misses,
/// and whether the player opened the last letter), a loss, or a battle left for the menu before
/// its end. A battle counts from the moment its word is made.

#include "engine/core/Component.h"

namespace tarvel::Controllers {

class StatsRecorder : public engine::Component {
public:
    StatsRecorder() : Component(false) {}

protected:
    void Start() override;

private:
    void Won();
    void Lost();
    void Left();

    bool _running = false;  ///< a battle's word is made and the battle has not ended
};

}  // namespace tarvel::Controllers
