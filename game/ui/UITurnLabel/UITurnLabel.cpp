/*
 * Awake subscribes to the turn events: a turn's start runs Set with its text and colour tag, and
 * the word's completion runs Hide.
 */
#include "game/ui/UITurnLabel/UITurnLabel.h"

#include "engine/core/Bind.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/Texts.h"

namespace tarvel::UI::UITurnLabel {

void UITurnLabel::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    turns.OnPlayerTurnBegin += engine::Bind(
        *this, [](UITurnLabel& label) { label.Set(Scriptable::Texts::Get("battle.yourTurn"), "player"); });
    turns.OnEnemyTurnBegin += engine::Bind(
        *this, [](UITurnLabel& label) { label.Set(Scriptable::Texts::Get("battle.enemyTurn"), "enemy"); });
    // A battle that completes, and one left for the menu, both complete with this event.
    turns.OnWordComplete += engine::Bind(*this, &UITurnLabel::Hide);
}

void UITurnLabel::Set(const std::u16string& text, const std::string& tag) {
    // Hide switches this object off when a battle ends, so a turn's start must switch it on again;
    // without this the label would stay hidden after the first battle.
    _turnText->Owner().SetActive(true);
    _turnText->SetText(text);
    _colorKeyDep->SetColorFromTag(tag);
}

void UITurnLabel::Hide() {
    _turnText->Owner().SetActive(false);
}

}  // namespace tarvel::UI::UITurnLabel
