#pragma once
/// The character selector: every character of the catalogue as a tile, in order of unlock level.
/// Tapping an unlocked tile selects it and puts that character into the arena at once; tapping a
/// locked one tells on Apply which level it needs. Close and Apply save the selection and leave.
///
/// The view holds the widgets, the tiles and the selection not yet saved; the shared presenter
/// (UICharacterSelectorPresenter) gathers the tiles' data and saves the choice. On the view's first
/// frame the presenter builds the tiles, which also puts the saved character into the arena: that
/// is how the player's character gets there when the game starts.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Text.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorApplyButton.h"
#include "game/ui/UICharacterSelector/UICharacterSelectorElement.h"

namespace tarvel::UI::UICharacterSelector {

class UICharacterSelectorPresenter;

class UICharacterSelectorView : public engine::Component {
public:
    /// Carries the name of the character shown as selected (none when nothing is).
    using CharacterEvent = engine::Event<const std::optional<std::u16string>&>;

    UICharacterSelectorView() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::Button> closeCharacterSelectorButton;
    engine::Weak<UICharacterSelectorApplyButton> applyButton;
    engine::Weak<engine::ui::Text> title;
    engine::Weak<engine::ui::GridLayout> grid;  ///< the tiles' parent
    engine::Template element;                   ///< one tile, with a UICharacterSelectorElement

    CharacterEvent OnCloseCharacterSelectorClicked{"OnCloseCharacterSelectorClicked"};
    CharacterEvent OnApplyButtonClicked{"OnApplyButtonClicked"};

    /// Rebuilds the tiles from the catalogue and the player record (through the presenter), on the
    /// view created last; nothing before that view's first frame.
    static void Show();

    /// Replaces every tile by a new one per record, in list order, and shows `currentlySelected` as
    /// selected (which puts that character into the arena).
    void Init(const std::vector<UICharacterSelectorElementData>& elementDataList,
              const std::optional<std::u16string>& currentlySelected);
    /// Shows `newName` as the selection in place of the current one; a tile of that name with a
    /// template puts its character into the arena in place of the player's.
    void SetNewCharacterSelected(const std::optional<std::u16string>& newName);

    /// The character shown as selected, not saved until Close or Apply.
    const std::optional<std::u16string>& CurrentlySelectedCharacter() const {
        return _currentlySelectedCharacter;
    }

protected:
    void Awake() override;
    void Start() override;

private:
    /// A tile was tapped.
    void OnElementClicked(const std::u16string& characterName);
    void CloseCharacterSelectorClicked();
    void ApplyButtonClicked();
    /// The tile component of a character's tile; nullptr when there is no such tile or it has none.
    UICharacterSelectorElement* Element(const std::u16string& characterName) const;

    std::map<std::u16string, engine::Weak<engine::Object>> _characterElementsDic;
    std::optional<std::u16string> _currentlySelectedCharacter;
};

}  // namespace tarvel::UI::UICharacterSelector
