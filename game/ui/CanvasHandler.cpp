#include "game/ui/CanvasHandler.h"

#include "engine/core/Bind.h"
#include "game/controllers/TurnController.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

namespace tarvel::UI {
namespace {

engine::Weak<CanvasHandler>& Registered() {
    static engine::Weak<CanvasHandler> instance;
    return instance;
}

}  // namespace

engine::Weak<CanvasHandler> CanvasHandler::Instance() {
    return Registered();
}

void CanvasHandler::Awake() {
    if (!Registered())
        Registered() = this;
}

void CanvasHandler::ShowCharacterSelector() {
    _canvasMover->SetTrigger("toCharacterSelector");
    UICharacterSelector::UICharacterSelectorView::Show();
}

void UIMenuButton::Awake() {
    _backToMenuButton->onClick += engine::Bind(*this, &UIMenuButton::GoToMenu);
}

void UIMenuButton::GoToMenu() {
    Controllers::TurnController::Instance()->GoBackToMenu();
}

}  // namespace tarvel::UI
