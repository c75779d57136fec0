#include "game/ui/UIGameoverLabel/UIGameoverLabel.h"

#include "game/managers/TurnsManager.h"

namespace tarvel::UI::UIGameoverLabel {

void UIGameoverLabel::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    const engine::Weak<UIGameoverLabel> self(this);
    turns.OnPlayerWin += [self] {
        if (self)
            self->Announce(u"You win!", "win");
    };
    turns.OnEnemyWin += [self] {
        if (self)
            self->Announce(u"You lose!", "lose");
    };
    turns.OnNewWordCreated += [self] {
        if (self)
            self->_WinnerText->SetText(u"");
    };
}

void UIGameoverLabel::Announce(const std::u16string& text, const std::string& tag) {
    _animator->SetTrigger("New");
    _WinnerText->SetText(text);
    _imageColorKeyDep->SetColorFromTag(tag);
}

}  // namespace tarvel::UI::UIGameoverLabel
