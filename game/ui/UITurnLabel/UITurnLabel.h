#pragma once

#include "engine/core/Component.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UITurnLabel {

/// Says whose turn has begun; a side that keeps the turn after a hit leaves it as it is.
class UITurnLabel : public engine::Component {
public:
    // Scene references
    engine::Weak<UIutils::UITextPanel> _turnText;
    engine::Weak<UIutils::UITextColorKeyDep> _colorKeyDep;

protected:
    void Awake() override;

private:
    void Set(const std::u16string& text, const std::string& tag);
};

}  // namespace tarvel::UI::UITurnLabel
