/*
 * Turns requests to change screen into triggers on the canvas animator, and passes the battle
 * screen's back button on. That button sets no trigger itself: it asks the TurnController, and the
 * handler goes to the menu when TurnsManager raises OnMenuDue.
 */
#include "game/ui/CanvasHandler.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/controllers/TurnController.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI {
namespace {

/// The first live CanvasHandler created; a later one takes over once it is gone.
using Registry = engine::Registration<CanvasHandler, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<CanvasHandler> CanvasHandler::Instance() {
    return Registry::Get();
}

void CanvasHandler::Awake() {
    Registry::Offer(*this);
    Managers::TurnsManager::Instance().OnMenuDue += engine::Bind(*this, [](CanvasHandler& handler) {
        // Each handler subscribes when it awakes, so this check lets just the registered one move
        // the canvas; a spare one stays quiet until it takes over.
        if (Instance().Get() == &handler)
            handler.GoToMenu();
    });
}

void CanvasHandler::ShowCharacterSelector() {
    _canvasMover->SetTrigger("toCharacterSelector");
    UICharacterSelector::UICharacterSelectorView::Show();
}

void UIMenuButton::Awake() {
    _backToMenuButton->onClick += engine::Bind(*this, &UIMenuButton::GoToMenu);
}

void UIMenuButton::GoToMenu() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    Controllers::TurnController::Instance()->GoBackToMenu();
}

}  // namespace tarvel::UI
