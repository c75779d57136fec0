#pragma once
/// A search indicator of its own, beside the opponent's side: shown at every new battle word and
/// hidden 1.6 s later.

#include "engine/core/Component.h"

namespace tarvel::u {

class UIEnemySearch : public engine::Component {
public:
    static constexpr float SHOW_SECONDS = 1.6f;

    UIEnemySearch() : Component(false) {}

    // Scene references
    engine::Weak<engine::Object> _search;

protected:
    /// Hides the indicator and subscribes to new words.
    void Awake() override;
};

}  // namespace tarvel::u
