#include "game/ui/UITurnLabel/UITurnLabel.h"

#include "game/managers/TurnsManager.h"

namespace tarvel::UI::UITurnLabel {

void UITurnLabel::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    const engine::Weak<UITurnLabel> self(this);
    turns.OnPlayerTurnBegin += [self] {
        if (self)
            self->Set(u"Your turn!", "player");
    };
    turns.OnEnemyTurnBegin += [self] {
        if (self)
            self->Set(u"Enemy turn!", "enemy");
    };
}

void UITurnLabel::Set(const std::u16string& text, const std::string& tag) {
    _turnText->SetText(text);
    _colorKeyDep->SetColorFromTag(tag);
}

}  // namespace tarvel::UI::UITurnLabel
