#pragma once
/// The end-of-battle popup's entry points. They act on the view registered in the scene and do
/// nothing while no view is registered.

#include "engine/core/Component.h"

namespace tarvel::UI::UIResultPopup {

class UIResultPopupView : public engine::Component {
public:
    /// Opens the popup for a win (true) or a loss (false).
    static void Show(bool hasPlayerWon);
    static void Hide();
    /// Opens the popup again with the content it had.
    static void Reopen();

protected:
    void Awake() override { _instance() = this; }
    virtual void ShowView(bool hasPlayerWon) = 0;
    virtual void HideView() = 0;
    virtual void ReopenView() = 0;

private:
    static engine::Weak<UIResultPopupView>& _instance();
};

}  // namespace tarvel::UI::UIResultPopup
