#pragma once
/// One tile of the character selector: the character's picture, a state mark (locked, unlocked,
/// selected) over it, and a button that reports the tile's character when tapped.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/ui/UIutils/UIutils.h"

namespace tarvel::UI::UICharacterSelector {

enum class ElementState { Locked = 0, Unlocked = 1, Selected = 2 };

/// What one tile shows: a character of the catalogue as the player's level finds it. Read-only.
class UICharacterSelectorElementData {
public:
    UICharacterSelectorElementData(std::u16string name, std::string icon, bool isLocked, int levelToUnlock,
                                   engine::Template prefab)
        : _name(std::move(name)),
          _icon(std::move(icon)),
          _isLocked(isLocked),
          _levelToUnlock(levelToUnlock),
          _prefab(std::move(prefab)) {}

    /// The character's asset name: its identity in the player record.
    const std::u16string& Name() const { return _name; }
    /// The character's picture (a sprite name).
    const std::string& Icon() const { return _icon; }
    /// The player's level was below the character's unlock level when the data was gathered.
    bool IsLocked() const { return _isLocked; }
    int LevelToUnlock() const { return _levelToUnlock; }
    /// The character's template; one without a builder puts nobody into the arena.
    const engine::Template& Prefab() const { return _prefab; }
    bool HasPrefab() const { return static_cast<bool>(_prefab.build); }

private:
    std::u16string _name;
    std::string _icon;
    bool _isLocked;
    int _levelToUnlock;
    engine::Template _prefab;
};

/// The mark over a tile's picture. Locked: the background dims the picture and the lock shows;
/// Unlocked: the background (and both marks under it) hides; Selected: the background tints the
/// picture and the selected mark shows. The marks are children of the background, so hiding it
/// leaves no mark of an earlier state behind.
class UICharacterSelectorStateIcon : public engine::Component {
public:
    UICharacterSelectorStateIcon() : Component(false) {}

    // Template references
    engine::Weak<engine::ui::Image> bg;
    engine::Weak<engine::Object> lockedMark;
    engine::Weak<engine::Object> selectedMark;
    engine::ui::Color lockedIconColor{0.0f, 0.0f, 0.0f, 0.5f};
    engine::ui::Color unlockedIconColor{1.0f, 1.0f, 1.0f, 0.0f};

    void SetState(ElementState state);
};

class UICharacterSelectorElement : public engine::Component {
public:
    /// A tile's object is named this followed by its character's name ("Tile_Cat").
    static constexpr const char* OBJECT_NAME_PREFIX = "Tile_";
    using ClickAction = std::function<void(const std::u16string& characterName)>;

    UICharacterSelectorElement() : Component(false) {}

    // Template references
    engine::Weak<engine::ui::Image> bg;  ///< shows the character's icon
    engine::Weak<engine::ui::Button> button;
    engine::Weak<UICharacterSelectorStateIcon> stateIcon;
    /// Optional labels: the character's name, and the level that unlocks it ("Level 3").
    engine::Weak<UIutils::UITextPanel> nameText;
    engine::Weak<UIutils::UITextPanel> levelText;

    /// Shows `data` in `state`; a tap raises `onClick` with the character's name. Once per tile:
    /// every tile is a fresh copy of the template.
    void Init(UICharacterSelectorElementData data, ElementState state, ClickAction onClick);
    void SetState(ElementState state);

    ElementState CurrentState() const { return _currentState; }
    /// The data of `Init`; none before it.
    const std::optional<UICharacterSelectorElementData>& Data() const { return _data; }

private:
    void Clicked();

    std::optional<UICharacterSelectorElementData> _data;
    ClickAction _onClick;
    ElementState _currentState = ElementState::Locked;
};

}  // namespace tarvel::UI::UICharacterSelector
