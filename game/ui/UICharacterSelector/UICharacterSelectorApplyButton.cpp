/*
 * Drives the selector's confirming button: SetState sets pressability, colour and label together,
 * and a click plays a sound and runs the action given to Init.
 */
#include "game/ui/UICharacterSelector/UICharacterSelectorApplyButton.h"

#include <string>

#include "engine/core/Bind.h"
#include "engine/platform/Text.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UICharacterSelector {

void UICharacterSelectorApplyButton::Init(std::function<void()> onClick) {
    _onClick = std::move(onClick);
    // The 0 is a filler: the OK case does not read the level.
    SetState(StateInfo(State::OK, 0));
    // Adds a handler at each call, so a second Init would run the action twice per click.
    button->onClick += engine::Bind(*this, &UICharacterSelectorApplyButton::Clicked);
}

void UICharacterSelectorApplyButton::SetState(const StateInfo& stateInfo) {
    switch (stateInfo.GetState()) {
        case State::OK:
            button->SetInteractable(true);
            bg->SetColor(selectedColor);
            buttonText->SetText(Scriptable::Texts::Get("selector.select"));
            break;
        case State::InsufficientLevel:
            button->SetInteractable(false);
            bg->SetColor(insufficientLevelColor);
            // A needed level of 5 fills the text's {level} field with "5".
            buttonText->SetText(Scriptable::Texts::Format(
                "selector.reachLevel",
                {{"level", engine::text::ToUtf16(std::to_string(stateInfo.LevelNeeded()))}}));
            break;
    }
}

void UICharacterSelectorApplyButton::Clicked() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    if (_onClick)
        _onClick();
}

}  // namespace tarvel::UI::UICharacterSelector
