#pragma once
/// Moves the screens in and out: every change of screen is one named trigger on the canvas's
/// state machine. Also the battle screen's back-to-menu button.

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"

namespace tarvel::UI {

class CanvasHandler : public engine::Component {
public:
    static engine::Weak<CanvasHandler> Instance();

    // Scene references
    engine::Weak<engine::Animator> _canvasMover;

    engine::Event<> OnToMenuEnd;
    engine::Event<> OnToGameEnd;
    engine::Event<> OnToCharacterSelector;

    void GoToMenu() { _canvasMover->SetTrigger("toMenu"); }
    void GoToGame() { _canvasMover->SetTrigger("toGame"); }
    void ShowCharacterSelector();
    void HideCharacterSelector() { _canvasMover->SetTrigger("hideCharacterSelector"); }

    /// Entry points for the ends of the screen animations.
    void AnimationToMenuEnded() { OnToMenuEnd.Invoke(); }
    void AnimationToGameEnded() { OnToGameEnd.Invoke(); }
    void AnimationToCharacterSelectedEnded() { OnToCharacterSelector.Invoke(); }

protected:
    void Awake() override;
};

/// The battle screen's button back to the main menu.
class UIMenuButton : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::ui::Button> _backToMenuButton;

protected:
    void Awake() override;

private:
    void GoToMenu();
};

}  // namespace tarvel::UI
