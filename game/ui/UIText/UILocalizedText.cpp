/*
 * Runs the same Refresh at waking and on each language change, so _key is looked up afresh every
 * time.
 */
#include "game/ui/UIText/UILocalizedText.h"

#include "engine/core/Bind.h"
#include "game/scriptable/Texts.h"

namespace tarvel::UI::UIText {

void UILocalizedText::Awake() {
    Refresh();
    Scriptable::Texts::OnLanguageChanged() += engine::Bind(*this, &UILocalizedText::Refresh);
}

void UILocalizedText::Refresh() {
    _text->SetText(Scriptable::Texts::Get(_key));
}

}  // namespace tarvel::UI::UIText
