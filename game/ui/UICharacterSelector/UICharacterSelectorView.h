#pragma once
/// The character selector's entry point. It acts on the view registered in the scene and does
/// nothing while no view is registered.

#include "engine/core/Component.h"

namespace tarvel::UI::UICharacterSelector {

class UICharacterSelectorView : public engine::Component {
public:
    /// Rebuilds the selector's tiles from the catalogue and the player record.
    static void Show();

protected:
    void Awake() override { _instance() = this; }
    virtual void ShowView() = 0;

private:
    static engine::Weak<UICharacterSelectorView>& _instance();
};

}  // namespace tarvel::UI::UICharacterSelector
