/*
 * Shows one character tile and reports taps on it. Init fills the tile and stores its data and
 * action; SetState later changes the mark and the stored state together, and Clicked reads that
 * state to choose its sound.
 */
#include "game/ui/UICharacterSelector/UICharacterSelectorElement.h"

#include "engine/core/Bind.h"
#include "engine/platform/Text.h"
#include "game/scriptable/SoundContent.h"
#include "game/scriptable/Texts.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UICharacterSelector {

void UICharacterSelectorStateIcon::SetState(ElementState state) {
    engine::Object& background = bg->Owner();
    switch (state) {
        case ElementState::Locked:
            background.SetActive(true);
            bg->SetColor(lockedIconColor);
            lockedMark->SetActive(true);
            selectedMark->SetActive(false);
            break;
        case ElementState::Unlocked:
            // The marks keep their own flags here; the other two cases set both, so no stale mark
            // shows when the background returns.
            background.SetActive(false);
            break;
        case ElementState::Selected:
            background.SetActive(true);
            bg->SetColor(unlockedIconColor);
            lockedMark->SetActive(false);
            selectedMark->SetActive(true);
            break;
    }
}

void UICharacterSelectorElement::Init(UICharacterSelectorElementData data, ElementState state,
                                      ClickAction onClick) {
    _data = std::move(data);
    _onClick = std::move(onClick);
    _currentState = state;
    // Read from _data, as the parameter has been moved from; an empty icon name leaves the
    // template's picture in place.
    if (bg && !_data->Icon().empty())
        bg->SetSprite(_data->Icon());
    if (nameText)
        nameText->SetText(_data->Name());
    if (levelText)
        levelText->SetText(Scriptable::Texts::Format(
            "selector.level", {{"level", engine::text::ToUtf16(std::to_string(_data->LevelToUnlock()))}}));
    stateIcon->SetState(state);
    button->onClick += engine::Bind(*this, &UICharacterSelectorElement::Clicked);
}

void UICharacterSelectorElement::SetState(ElementState state) {
    _currentState = state;
    stateIcon->SetState(state);
}

void UICharacterSelectorElement::Clicked() {
    Utils::PlaySound(_currentState == ElementState::Locked ? Scriptable::Sound::TileDenied
                                                           : Scriptable::Sound::TileTap);
    // A locked tile reports its tap too; what to do with it is left to the receiver.
    if (_onClick && _data)
        _onClick(_data->Name());
}

}  // namespace tarvel::UI::UICharacterSelector
