#pragma once
/// The selector's presenter: gathers the tiles' data from the catalogue and the player record, hands
/// it to the view, and saves the choice when the view is closed or its choice applied.

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Weak.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorElement.h"

namespace tarvel::UI::UICharacterSelector {

class UICharacterSelectorView;

class UICharacterSelectorPresenter : public engine::Tracked {
public:
    explicit UICharacterSelectorPresenter(UICharacterSelectorView& view) : _view(view) {}

    /// Builds the tiles' data (the catalogue sorted by unlock level, catalogue order among equals),
    /// reads the selection (an empty one becomes the first unlocked character, saved at once) and
    /// has the view show both. The first call subscribes to the view's Close and Apply; later calls
    /// add nothing.
    void Init();
    /// Whether this presenter serves `view` (and it still exists).
    bool Serves(const UICharacterSelectorView& view) const;

    const std::vector<UICharacterSelectorElementData>& ElementDataList() const { return _elementDataList; }

private:
    /// Close and Apply alike: the name becomes the saved selection, and the selector leaves.
    void SaveSelectionAndLeave(const std::optional<std::u16string>& characterName);

    engine::Weak<UICharacterSelectorView> _view;
    std::vector<UICharacterSelectorElementData> _elementDataList;
    bool _subscribed = false;
};

}  // namespace tarvel::UI::UICharacterSelector
