#pragma once
/// Both rows of hearts. The panel follows the events, never the health counts: a wrong letter of a
/// side empties that side's first full heart, a new word fills them all again.

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI {

class UIHeart : public engine::Component {
public:
    bool isFull = true;

    // Scene references
    engine::Weak<engine::Object> _full;
    engine::Weak<engine::Object> _empty;
    /// Optional: a copy of the heart that bursts as it empties (an Image, and an Animator whose first
    /// state plays the burst). The copy takes the full face's look and is gone when its clip ends.
    engine::Template _burstPrefab;

    void SetFull();
    /// Empties the heart; a full one bursts.
    void SetEmpty();

private:
    void Burst();
};

class UIHeartsPanel : public engine::Component {
public:
    // Scene references
    engine::Weak<UIutils::UIChildList> playerContent;
    engine::Weak<UIutils::UIChildList> enemyContent;
    engine::Weak<engine::Animator> contentAnimator;

    const std::vector<engine::Weak<UIHeart>>& PlayerHearts() const { return _playerHearts; }
    const std::vector<engine::Weak<UIHeart>>& EnemyHearts() const { return _enemyHearts; }

protected:
    void Start() override;

private:
    void SetHearts();
    void ResetHearts();
    static void Reduce(const std::vector<engine::Weak<UIHeart>>& hearts);

    std::vector<engine::Weak<UIHeart>> _playerHearts;
    std::vector<engine::Weak<UIHeart>> _enemyHearts;
};

}  // namespace tarvel::UI
