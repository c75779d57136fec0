#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

#include "engine/core/Registration.h"

namespace tarvel::UI::UICharacterSelector {
namespace {

/// The view created last.
using Registry = engine::Registration<UICharacterSelectorView, engine::RegistrationRule::LastWins>;

}  // namespace

void UICharacterSelectorView::Awake() {
    Registry::Offer(*this);
}

void UICharacterSelectorView::Show() {
    if (UICharacterSelectorView* view = Registry::Get())
        view->ShowView();
}

}  // namespace tarvel::UI::UICharacterSelector
