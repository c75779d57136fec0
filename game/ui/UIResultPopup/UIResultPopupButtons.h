#pragma once
/// The result popup's three button wrappers. The view gives each its action at every showing.

#include <functional>

#include "engine/ui/Text.h"
#include "game/scriptable/Texts.h"
#include "game/ui/UIutils/UIButtonWrapper.h"

namespace tarvel::UI::UIResultPopup {

/// The third button, whose action does nothing. The shipped scene leaves it out.
class UIResultPopupAdsButton : public UIutils::UIButtonWrapper {
public:
    engine::Weak<engine::ui::Text> buttonText;  ///< its label; the code writes none
};

/// Back to the menu.
class UIResultPopupMenuButton : public UIutils::UIButtonWrapper {};

/// The next battle, at once.
class UIResultPopupNextBattleButton : public UIutils::UIButtonWrapper {
public:
    /// The key of its label among the interface's texts.
    static constexpr const char* LABEL_KEY = "result.nextBattle";

    engine::Weak<engine::ui::Text> buttonText;  ///< optional

    /// Makes `onClick` the action of every later click, then sets the label to its text.
    void Init(std::function<void()> onClick) {
        UIButtonWrapper::Init(std::move(onClick));
        if (buttonText)
            buttonText->SetText(Scriptable::Texts::Get(LABEL_KEY));
    }
};

}  // namespace tarvel::UI::UIResultPopup
