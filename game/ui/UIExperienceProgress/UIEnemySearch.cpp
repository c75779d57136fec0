/*
 * Drives the search indicator from OnNewWordCreated alone: one handler switches it on, a second
 * starts the timer that switches it off.
 */
#include "game/ui/UIExperienceProgress/UIEnemySearch.h"

#include "engine/core/Bind.h"
#include "game/managers/TurnsManager.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::u {

void UIEnemySearch::Awake() {
    // Keeps the indicator out of sight until the first word comes.
    _search->SetActive(false);
    auto& turns = tarvel::Managers::TurnsManager::Instance();
    turns.OnNewWordCreated +=
        engine::Bind(*this, [](UIEnemySearch& search) { search._search->SetActive(true); });
    turns.OnNewWordCreated += engine::Bind(*this, [](UIEnemySearch& search) {
        tarvel::Utils::FunctionTimer::Create(
            engine::Bind(search, [](UIEnemySearch& s) { s._search->SetActive(false); }), SHOW_SECONDS);
    });
}

}  // namespace tarvel::u
