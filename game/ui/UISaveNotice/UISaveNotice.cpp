/*
 * Compares, on every update, the reason key of the last save with the one on display, and redraws
 * the notice only when the two differ.
 */
#include "game/ui/UISaveNotice/UISaveNotice.h"

#include "engine/core/Bind.h"
#include "game/managers/SaveManager.h"
#include "game/scriptable/Texts.h"

namespace tarvel::UI::UISaveNotice {

void UISaveNotice::Awake() {
    _notice->SetActive(false);
    // Feeding the shown key back in rebuilds the text in the new language; an empty key keeps the
    // notice hidden.
    Scriptable::Texts::OnLanguageChanged() +=
        engine::Bind(*this, [](UISaveNotice& notice) { notice.Show(notice._shown); });
}

void UISaveNotice::Update() {
    const Managers::SaveManager* saves = Managers::SaveManager::Existing();
    // With no save manager the shown key is compared with itself, so the notice stays as it is.
    const std::string_view reason = saves ? saves->LastSaveReasonKey() : std::string_view(_shown);
    if (reason != _shown)
        Show(std::string(reason));
}

void UISaveNotice::Show(const std::string& reasonKey) {
    _shown = reasonKey;
    if (!reasonKey.empty())
        _text->SetText(
            Scriptable::Texts::Format("save.notSaved", {{"reason", Scriptable::Texts::Get(reasonKey)}}));
    _notice->SetActive(!reasonKey.empty());
}

}  // namespace tarvel::UI::UISaveNotice
