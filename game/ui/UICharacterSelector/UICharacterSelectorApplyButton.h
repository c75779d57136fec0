#pragma once
/// The selector's Apply button: "Select" while the tapped character can be chosen, "Reach N level"
/// and not pressable while it is locked.

#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace tarvel::UI::UICharacterSelector {

class UICharacterSelectorApplyButton : public engine::Component {
public:
    enum class State { OK = 0, InsufficientLevel = 1 };

    /// A state and, for InsufficientLevel, the level the character needs.
    class StateInfo {
    public:
        StateInfo(State state, int levelNeeded) : _state(state), _levelNeeded(levelNeeded) {}
        State GetState() const { return _state; }
        int LevelNeeded() const { return _levelNeeded; }

    private:
        State _state;
        int _levelNeeded;
    };

    UICharacterSelectorApplyButton() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::Button> button;
    engine::Weak<engine::ui::Image> bg;
    engine::Weak<engine::ui::Text> buttonText;
    engine::ui::Color selectedColor{1.0f};
    engine::ui::Color insufficientLevelColor{0.5f, 0.5f, 0.5f, 1.0f};

    /// Stores the action, sets OK and makes the button raise the action. Once per button.
    void Init(std::function<void()> onClick);
    /// OK: pressable, `selectedColor`, "Select". InsufficientLevel: not pressable,
    /// `insufficientLevelColor`, "Reach {LevelNeeded} level".
    void SetState(const StateInfo& stateInfo);

private:
    void Clicked();

    std::function<void()> _onClick;
};

}  // namespace tarvel::UI::UICharacterSelector
