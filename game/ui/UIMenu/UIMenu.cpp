/*
 * Wires the menu's play and characters buttons to what they start, and registers the menu's marker
 * component. A press of play sounds the click, locks the button and begins a new session at once,
 * while the canvas changes to the game 1.5 s later. The turns manager's two go-to-menu events make
 * the button pressable again.
 */
#include "game/ui/UIMenu/UIMenu.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "game/controllers/TurnController.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/SoundContent.h"
#include "game/ui/CanvasHandler.h"
#include "game/utils/FunctionTimer.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIMenu {
namespace {

/// The first live UIMenu created; a later one takes over once it is gone.
using Registry = engine::Registration<UIMenu, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<UIMenu> UIMenu::Instance() {
    return Registry::Get();
}

void UIMenu::Awake() {
    Registry::Offer(*this);
}

void UIMenuButtons::Awake() {
    _playButton->onClick += engine::Bind(*this, &UIMenuButtons::StartGame);
    _charactersButton->onClick += engine::Bind(*this, &UIMenuButtons::ShowCharacterSelector);
    auto& turns = Managers::TurnsManager::Instance();
    turns.OnGoToMenuInLevel += engine::Bind(*this, &UIMenuButtons::ActivateTap);
    turns.OnGoToMenuAfterLevel += engine::Bind(*this, &UIMenuButtons::ActivateTap);
}

void UIMenuButtons::StartGame() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    ShowGame();
    Controllers::TurnController::Instance()->StartNewSession();
    auto& turns = Managers::TurnsManager::Instance();
    if (turns.OnFirstStart.HasSubscribers())
        turns.OnFirstStart.Invoke();
}

// The lock covers the 1.5 s in which the menu is still on screen: without it a second press would
// start another session and a second timer.
void UIMenuButtons::ShowGame() {
    Utils::FunctionTimer::Create([] { CanvasHandler::Instance()->GoToGame(); }, 1.5f);
    _playButton->SetInteractable(false);
}

void UIMenuButtons::ShowCharacterSelector() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    CanvasHandler::Instance()->ShowCharacterSelector();
}

}  // namespace tarvel::UI::UIMenu
