#include "game/ui/UISaveNotice/UISaveNotice.h"

#include "engine/platform/Text.h"
#include "game/managers/SaveManager.h"

namespace tarvel::UI::UISaveNotice {

void UISaveNotice::Awake() {
    _notice->SetActive(false);
}

void UISaveNotice::Update() {
    const Managers::SaveManager* saves = Managers::SaveManager::Existing();
    const std::string& notice = saves ? saves->LastSaveNotice() : _shown;
    if (notice != _shown)
        Show(notice);
}

void UISaveNotice::Show(const std::string& notice) {
    _shown = notice;
    if (!notice.empty())
        _text->SetText(engine::text::ToUtf16(notice));
    _notice->SetActive(!notice.empty());
}

}  // namespace tarvel::UI::UISaveNotice
