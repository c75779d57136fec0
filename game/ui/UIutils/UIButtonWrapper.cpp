/*
 * Holds one replaceable action for a button: Init stores it, Clicked plays the sound and runs it,
 * and SetPressable switches the button's touches.
 */
#include "game/ui/UIutils/UIButtonWrapper.h"

#include "engine/core/Bind.h"
#include "engine/ui/Graphic.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UIutils {

void UIButtonWrapper::Init(std::function<void()> onClick) {
    _onClick = std::move(onClick);
    // The action is already replaced at this point. Without a button _listening stays false, so a
    // later Init can still subscribe once one is set.
    if (_listening || !button)
        return;
    button->onClick += engine::Bind(*this, &UIButtonWrapper::Clicked);
    _listening = true;
}

void UIButtonWrapper::SetPressable(bool pressable) {
    if (!button)
        return;
    button->SetInteractable(pressable);
    if (auto* target = button->GetComponent<engine::ui::Graphic>())
        target->SetRaycastTarget(pressable);
}

void UIButtonWrapper::Clicked() {
    Utils::PlaySound(clickSound);
    // A copy: the action may give this wrapper its next one.
    if (const std::function<void()> action = _onClick)
        action();
}

}  // namespace tarvel::UI::UIutils
