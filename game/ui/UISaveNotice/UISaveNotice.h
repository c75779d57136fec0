#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Weak.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UISaveNotice {

/// Tells the player, over every screen, that the last save failed and why ("Progress not saved:
/// the disk is full"), until a save goes through again. It takes no touches: play goes on under it,
/// and the next save tries again by itself.
class UISaveNotice : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::Object> _notice;  ///< shown while the last save failed
    engine::Weak<UIutils::UITextPanel> _text;

protected:
    void Awake() override;
    void Update() override;

private:
    /// Shows the notice of the failure whose reason has the text `reasonKey` (see
    /// SaveManager::ReasonKeyFor) in the interface's language, or hides it when the key is empty.
    void Show(const std::string& reasonKey);

    std::string _shown;  ///< the key of the reason shown; empty while hidden
};

}  // namespace tarvel::UI::UISaveNotice
