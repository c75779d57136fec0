#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UIGameoverLabel {

/// Announces the winner from the end of a battle until the next one starts.
class UIGameoverLabel : public engine::Component {
public:
    // Scene references
    engine::Weak<UIutils::UITextPanel> _WinnerText;
    engine::Weak<engine::Animator> _animator;
    engine::Weak<UIutils::UITextColorKeyDep> _imageColorKeyDep;

protected:
    void Awake() override;

private:
    void Announce(const std::u16string& text, const std::string& tag);
};

}  // namespace tarvel::UI::UIGameoverLabel
