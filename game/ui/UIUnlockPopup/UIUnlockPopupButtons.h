#pragma once
/// The unlock popup's two button wrappers. Claim stands in the root namespace, as the game's
/// other code names it; Skip with the popup.

#include "game/ui/UIutils/UIButtonWrapper.h"

/// Claim: the new character becomes the player's.
class UIUnlockPopupClaimButton : public tarvel::UI::UIutils::UIButtonWrapper {
public:
    UIUnlockPopupClaimButton() { clickSound = tarvel::Scriptable::Sound::Claim; }
};

namespace tarvel::UI::UIUnlockPopup {

/// Skip: the popup closes and nothing else changes.
class UIUnlockPopupSkipButton : public UIutils::UIButtonWrapper {};

}  // namespace tarvel::UI::UIUnlockPopup
