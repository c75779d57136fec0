/*
 * Picks the closest locked character and hands the view its name, icon and progress, or a result
 * without a character when none is left.
 */
#include "game/ui/UIResultPopup/UIResultPopupPresenter.h"

#include "game/characters/CharacterUtils.h"
#include "game/ui/UIResultPopup/UIResultPopupView.h"

namespace tarvel::UI::UIResultPopup {

void UIResultPopupPresenter::Init() {
    using Characters::CharacterUtils;
    const Characters::CharacterDataPtr closest = CharacterUtils::GetClosestLockedCharacter();
    if (!closest) {
        // With the flag true the view hides the section and passes nothing to the bar, so this
        // full progress starts no unlock notice.
        _view.Init(ViewData(std::nullopt, "", true, Characters::CharacterProgression(1.0f, 1.0f)));
        return;
    }
    _view.Init(
        ViewData(closest->Name(), closest->Icon(), false, CharacterUtils::GetCharacterProgress(*closest)));
}

}  // namespace tarvel::UI::UIResultPopup
