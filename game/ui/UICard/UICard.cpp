/*
 * Opens and closes a card by switching its touch targets and asking the animator to play the
 * matching change; _open makes a repeated call do nothing.
 */
#include "game/ui/UICard/UICard.h"

#include "game/scriptable/SoundContent.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UICard {

void UICard::Open() {
    if (_open)
        return;
    Utils::PlaySound(Scriptable::Sound::PopupOpen);
    if (content)
        content->SetActive(true);
    TakeTouches(true);
    _open = true;
    Trigger("Show", "Hide");
}

void UICard::Close() {
    if (!_open)
        return;
    _open = false;
    TakeTouches(false);
    Trigger("Hide", "Show");
}

void UICard::TakeTouches(bool pressable) {
    if (blocker)
        blocker->SetRaycastTarget(pressable);
    for (const auto& button : buttons)
        if (button)
            button->SetInteractable(pressable);
}

void UICard::Trigger(const char* trigger, const char* cancelled) {
    if (!animator)
        return;
    // Clears an opposite trigger the animator has not used yet, so Open followed at once by Close
    // does not leave "Show" waiting.
    animator->ResetTrigger(cancelled);
    animator->SetTrigger(trigger);
}

}  // namespace tarvel::UI::UICard
