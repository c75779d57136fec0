#pragma once
/// A label that shows one of the interface's texts (Scriptable::Texts) and follows the interface
/// language: it sets its text when it wakes and again whenever the language changes.

#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace tarvel::UI::UIText {

class UILocalizedText : public engine::Component {
public:
    // Scene references
    engine::Weak<engine::ui::Text> _text;
    /// The key of its text (see Scriptable::TextKeys).
    std::string _key;

    /// Sets the label's text in the language in force.
    void Refresh();

protected:
    void Awake() override;
};

}  // namespace tarvel::UI::UIText
