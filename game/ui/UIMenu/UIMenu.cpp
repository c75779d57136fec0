#include "game/ui/UIMenu/UIMenu.h"

#include "engine/core/Bind.h"
#include "game/controllers/TurnController.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/CanvasHandler.h"
#include "game/utils/FunctionTimer.h"

namespace tarvel::UI::UIMenu {
namespace {

engine::Weak<UIMenu>& Registered() {
    static engine::Weak<UIMenu> instance;
    return instance;
}

}  // namespace

engine::Weak<UIMenu> UIMenu::Instance() {
    return Registered();
}

void UIMenu::Awake() {
    if (!Registered())
        Registered() = this;
}

void UIMenuButtons::Awake() {
    _playButton->onClick += engine::Bind(*this, &UIMenuButtons::StartGame);
    _charactersButton->onClick += engine::Bind(*this, &UIMenuButtons::ShowCharacterSelector);
    auto& turns = Managers::TurnsManager::Instance();
    turns.OnGoToMenuInLevel += engine::Bind(*this, &UIMenuButtons::ActivateTap);
    turns.OnGoToMenuAfterLevel += engine::Bind(*this, &UIMenuButtons::ActivateTap);
}

void UIMenuButtons::StartGame() {
    ShowGame();
    Controllers::TurnController::Instance()->StartNewSession();
    auto& turns = Managers::TurnsManager::Instance();
    if (turns.OnFirstStart.HasSubscribers())
        turns.OnFirstStart.Invoke();
}

void UIMenuButtons::ShowGame() {
    Utils::FunctionTimer::Create([] { CanvasHandler::Instance()->GoToGame(); }, 1.5f);
    _playButton->SetInteractable(false);
}

void UIMenuButtons::ShowCharacterSelector() {
    CanvasHandler::Instance()->ShowCharacterSelector();
}

}  // namespace tarvel::UI::UIMenu
