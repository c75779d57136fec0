#pragma once
/// The settings screen's controls: a switch that is on or off, and a choice of one among buttons.
/// Each raises its event from one place, when the player changes it; code that shows a stored value
/// uses the `...WithoutNotify` setters.

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace tarvel::UI::UISettings {

/// A switch: a touch on its button flips it. On, its track takes the accent colour and its knob
/// stands at the right; off, the track is sunken and the knob at the left.
class UIToggle : public engine::Component {
public:
    UIToggle() : Component(false) {}

    // Scene references
    engine::Weak<engine::ui::Button> _button;
    engine::Weak<engine::ui::Image> _track;
    engine::Weak<engine::ui::RectTransform> _knob;
    engine::ui::Color _onColor;
    engine::ui::Color _offColor;

    /// Raised with the new state when the player flips the switch.
    engine::Event<bool> onValueChanged;

    bool IsOn() const { return _on; }
    void SetOnWithoutNotify(bool on);
    /// Flips it, as a touch does.
    void Flip();

protected:
    void Awake() override;

private:
    void Show();

    bool _on = false;
};

/// One choice among buttons (a language among English and Russian): the chosen button is filled
/// with the accent colour, the others with the surface. A touch on another button chooses it.
class UIChoice : public engine::Component {
public:
    UIChoice() : Component(false) {}

    // Scene references, in the order of the choices
    std::vector<engine::Weak<engine::ui::Button>> _buttons;
    engine::ui::Color _chosenColor;
    engine::ui::Color _otherColor;

    /// Raised with the index chosen when the player chooses another one.
    engine::Event<int> onChosen;

    int Chosen() const { return _chosen; }
    void ChooseWithoutNotify(int index);

protected:
    void Awake() override;

private:
    void Choose(int index);
    void Show();

    int _chosen = 0;
};

}  // namespace tarvel::UI::UISettings
