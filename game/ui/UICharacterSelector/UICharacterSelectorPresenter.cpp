/*
 * Feeds the character selector and stores what the player picks there. Init gathers the catalogue,
 * orders it by unlock level, makes sure a selection exists if some character is unlocked, and
 * hands both to the view. When the view reports close or apply, the reported name is written to
 * the player record, saved, and the selector is hidden.
 */
#include "game/ui/UICharacterSelector/UICharacterSelectorPresenter.h"

#include <algorithm>

#include "engine/core/Bind.h"
#include "game/characters/CharacterUtils.h"
#include "game/managers/SaveManager.h"
#include "game/ui/CanvasHandler.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorView.h"

namespace tarvel::UI::UICharacterSelector {

void UICharacterSelectorPresenter::Init() {
    using Characters::CharacterUtils;
    // Init can run more than once; clearing avoids doubled tiles, and gathering again refreshes
    // the locked flags.
    _elementDataList.clear();
    for (const Characters::CharacterDataPtr& character : CharacterUtils::CharacterDataList())
        _elementDataList.emplace_back(character->Name(), character->Icon(),
                                      CharacterUtils::IsCharacterLocked(*character),
                                      character->LevelToUnlock(), character->Prefab());
    // Stable, so characters with equal levels keep their catalogue order: A at 3, B at 1 and C at
    // 3 become B, A, C.
    std::stable_sort(_elementDataList.begin(), _elementDataList.end(),
                     [](const UICharacterSelectorElementData& a, const UICharacterSelectorElementData& b) {
                         return a.LevelToUnlock() < b.LevelToUnlock();
                     });

    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    std::optional<std::u16string> selection = saves.PlayerSave.CurrentCharacterSelected();
    if (!selection || selection->empty()) {
        // After the sort this finds the unlocked character with the lowest unlock level. If all
        // are locked, the selection stays unset and nothing is saved.
        const auto unlocked = std::find_if(_elementDataList.begin(), _elementDataList.end(),
                                           [](const auto& data) { return !data.IsLocked(); });
        if (unlocked != _elementDataList.end()) {
            selection = unlocked->Name();
            saves.PlayerSave.SetCurrentCharacterSelected(selection);
            saves.Save();
        }
    }

    _view->Init(_elementDataList, selection);
    // The view's events outlast one Init, so subscribing again would save and hide twice for one
    // click.
    if (!_subscribed) {
        _subscribed = true;
        _view->OnCloseCharacterSelectorClicked +=
            engine::Bind(*this, &UICharacterSelectorPresenter::SaveSelectionAndLeave);
        _view->OnApplyButtonClicked +=
            engine::Bind(*this, &UICharacterSelectorPresenter::SaveSelectionAndLeave);
    }
}

// Compares addresses, so only the very view this presenter holds matches.
bool UICharacterSelectorPresenter::Serves(const UICharacterSelectorView& view) const {
    return _view.Get() == &view;
}

// Close and apply both end here, so the name that the event carries decides what is stored. It is
// passed on unchanged, even when it holds no value.
void UICharacterSelectorPresenter::SaveSelectionAndLeave(const std::optional<std::u16string>& characterName) {
    Managers::SaveManager& saves = Managers::SaveManager::Instance();
    saves.PlayerSave.SetCurrentCharacterSelected(characterName);
    saves.Save();
    CanvasHandler::Instance()->HideCharacterSelector();
}

}  // namespace tarvel::UI::UICharacterSelector
