#pragma once
/// The character selector's entry point. It acts on the view created last and does nothing while
/// there is none.

#include "engine/core/Component.h"

namespace tarvel::UI::UICharacterSelector {

class UICharacterSelectorView : public engine::Component {
public:
    /// Rebuilds the selector's tiles from the catalogue and the player record.
    static void Show();

protected:
    /// Registers this view; a view that overrides it calls it first.
    void Awake() override;
    virtual void ShowView() = 0;
};

}  // namespace tarvel::UI::UICharacterSelector
