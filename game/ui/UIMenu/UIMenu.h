#pragma once
/// The main menu: its marker component and its two buttons, play and characters.

#include "engine/core/Component.h"
#include "engine/ui/Button.h"

namespace tarvel::UI::UIMenu {

class UIMenu : public engine::Component {
public:
    static engine::Weak<UIMenu> Instance();

protected:
    void Awake() override;
};

class UIMenuButtons : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::ui::Button> _playButton;
    engine::Weak<engine::ui::Button> _charactersButton;

protected:
    void Awake() override;

private:
    void StartGame();
    void ShowGame();
    void ShowCharacterSelector();
    void ActivateTap() { _playButton->SetInteractable(true); }
};

}  // namespace tarvel::UI::UIMenu
