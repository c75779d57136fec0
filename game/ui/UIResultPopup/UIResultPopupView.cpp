#include "game/ui/UIResultPopup/UIResultPopupView.h"

namespace tarvel::UI::UIResultPopup {

engine::Weak<UIResultPopupView>& UIResultPopupView::_instance() {
    static engine::Weak<UIResultPopupView> instance;
    return instance;
}

void UIResultPopupView::Show(bool hasPlayerWon) {
    if (UIResultPopupView* view = _instance().Get())
        view->ShowView(hasPlayerWon);
}

void UIResultPopupView::Hide() {
    if (UIResultPopupView* view = _instance().Get())
        view->HideView();
}

void UIResultPopupView::Reopen() {
    if (UIResultPopupView* view = _instance().Get())
        view->ReopenView();
}

}  // namespace tarvel::UI::UIResultPopup
