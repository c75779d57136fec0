#include "game/ui/UIResultPopup/UIResultPopupView.h"

#include "engine/core/Registration.h"

namespace tarvel::UI::UIResultPopup {
namespace {

/// The view created last.
using Registry = engine::Registration<UIResultPopupView, engine::RegistrationRule::LastWins>;

}  // namespace

void UIResultPopupView::Awake() {
    Registry::Offer(*this);
}

void UIResultPopupView::Show(bool hasPlayerWon) {
    if (UIResultPopupView* view = Registry::Get())
        view->ShowView(hasPlayerWon);
}

void UIResultPopupView::Hide() {
    if (UIResultPopupView* view = Registry::Get())
        view->HideView();
}

void UIResultPopupView::Reopen() {
    if (UIResultPopupView* view = Registry::Get())
        view->ReopenView();
}

}  // namespace tarvel::UI::UIResultPopup
