/*
 * Shows the winner's text, colour and animation when TurnsManager reports a win for either side,
 * and blanks the text when a new word begins.
 */
#include "game/ui/UIGameoverLabel/UIGameoverLabel.h"

#include "engine/core/Bind.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/Texts.h"

namespace tarvel::UI::UIGameoverLabel {

void UIGameoverLabel::Awake() {
    auto& turns = Managers::TurnsManager::Instance();
    // The text is looked up when the event fires, not at subscription, so it is in the language
    // set at that moment.
    turns.OnPlayerWin += engine::Bind(
        *this, [](UIGameoverLabel& label) { label.Announce(Scriptable::Texts::Get("battle.win"), "win"); });
    turns.OnEnemyWin += engine::Bind(
        *this, [](UIGameoverLabel& label) { label.Announce(Scriptable::Texts::Get("battle.lose"), "lose"); });
    turns.OnNewWordCreated +=
        engine::Bind(*this, [](UIGameoverLabel& label) { label._WinnerText->SetText(u""); });
}

void UIGameoverLabel::Announce(const std::u16string& text, const std::string& tag) {
    _animator->SetTrigger("New");
    _WinnerText->SetText(text);
    _imageColorKeyDep->SetColorFromTag(tag);
}

}  // namespace tarvel::UI::UIGameoverLabel
