#pragma once
/// The end-of-battle popup's entry points. They act on the view created last and do nothing while
/// there is none.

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
    /// Registers this view; a view that overrides it calls it first.
    void Awake() override;
    virtual void ShowView(bool hasPlayerWon) = 0;
    virtual void HideView() = 0;
    virtual void ReopenView() = 0;
};

}  // namespace tarvel::UI::UIResultPopup
