#pragma once

#include "engine/core/Component.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UITurnLabel {

/// Says whose turn has begun; a side that keeps the turn after a hit leaves it as it is. Once the
/// battle is over (won, lost or left) nobody's turn has begun, so the label goes away until the next
/// turn begins: the winner's label alone tells how it ended.
class UITurnLabel : public engine::Component {
public:
    // Scene references
    engine::Weak<UIutils::UITextPanel> _turnText;  ///< its object is shown and hidden
    engine::Weak<UIutils::UITextColorKeyDep> _colorKeyDep;

protected:
    void Awake() override;

private:
    void Set(const std::u16string& text, const std::string& tag);
    void Hide();
};

}  // namespace tarvel::UI::UITurnLabel
