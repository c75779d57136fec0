#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

namespace tarvel::UI::UICharacterSelector {

engine::Weak<UICharacterSelectorView>& UICharacterSelectorView::_instance() {
    static engine::Weak<UICharacterSelectorView> instance;
    return instance;
}

void UICharacterSelectorView::Show() {
    if (UICharacterSelectorView* view = _instance().Get())
        view->ShowView();
}

}  // namespace tarvel::UI::UICharacterSelector
