/*
 * Keeps two values, the switch and the category, and derives the chip's label and visibility from
 * them in Refresh, which SetShown, SetCategory and a language change all run. Awake joins the
 * registry and subscribes to the turns manager, whose dealt category arrives through SetCategory.
 */
#include "game/ui/UIWordProgress/UICategoryChip.h"

#include "engine/core/Bind.h"
#include "engine/core/Registration.h"
#include "engine/core/Trace.h"
#include "engine/platform/Text.h"
#include "game/managers/TurnsManager.h"
#include "game/scriptable/Texts.h"

namespace tarvel::UI::UIWordProgress {
namespace {

/// The first live chip created; a later one takes over once it is gone.
using Registry = engine::Registration<UICategoryChip, engine::RegistrationRule::FirstLiveWins>;

}  // namespace

engine::Weak<UICategoryChip> UICategoryChip::Instance() {
    return Registry::Get();
}

void UICategoryChip::Awake() {
    Registry::Offer(*this);
    Scriptable::Texts::OnLanguageChanged() += engine::Bind(*this, &UICategoryChip::Refresh);
    Managers::TurnsManager::Instance().OnCategoryDealt +=
        engine::Bind(*this, [](UICategoryChip& chip, std::u16string_view category) {
            // Each chip that has woken hears the event, but only the registered one acts on it.
            // The check is made at every event because another chip may have taken over since.
            if (Instance().Get() == &chip)
                chip.SetCategory(category);
        });
}

void UICategoryChip::SetShown(bool shown) {
    _shown = shown;
    Refresh();
}

void UICategoryChip::SetCategory(std::u16string_view category) {
    _category = std::u16string(category);
    if (_shown)
        engine::Trace::Write("category", {{"category", engine::text::ToUtf8(_category)}});
    Refresh();
}

void UICategoryChip::Refresh() {
    // An empty category clears the label without a lookup, as there is no text to ask for.
    _label->SetText(_category.empty()
                        ? _category
                        : Scriptable::Texts::Get("category." + engine::text::ToUtf8(_category)));
    _chip->SetActive(_shown && !_category.empty());
}

}  // namespace tarvel::UI::UIWordProgress
