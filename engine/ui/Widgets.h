#pragma once
/// Widgets that take touches: buttons, text input fields and sliders. Each fires its events from one
/// private place; setters named `...WithoutNotify` change a value with no event, for code that sets
/// a widget's content without the player.

#include <glm/vec2.hpp>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace engine::ui {

/// A widget the pointer can press. A widget that is not interactable swallows the touch.
class Selectable : public Component {
public:
    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

protected:
    friend class Pointer;
    Selectable() : Component(false) {}
    /// A touch landed on this widget (it is interactable, active and topmost under the finger).
    virtual void OnPointerClick(glm::vec2 point) = 0;

private:
    bool _interactable = true;
};

class Button : public Selectable {
public:
    /// Raised once per accepted touch.
    Event<> onClick;

protected:
    void OnPointerClick(glm::vec2 point) override;
};

class InputField : public Selectable {
public:
    Event<const std::u16string&> onValueChanged;
    Event<const std::u16string&> onSelect;
    Event<const std::u16string&> onSubmit;
    Event<const std::u16string&> onDeselect;

    const std::u16string& GetText() const { return _text; }
    /// Sets the text as if typed: raises onValueChanged when it changes.
    void SetText(std::u16string text);
    void SetTextWithoutNotify(std::u16string text) { _text = std::move(text); }
    /// Longest text the player can type; 0: no limit.
    void SetCharacterLimit(std::size_t limit) { _characterLimit = limit; }

    bool IsFocused() const { return _focused; }
    /// Takes the keyboard focus (raising onSelect); the field that had it loses it.
    void Select();
    /// Gives up the focus (raising onDeselect).
    void Deselect();
    /// The player typed `text` into the focused field.
    void Type(std::u16string_view text);
    /// The player deleted the last character.
    void Backspace();
    /// The player pressed Enter: onSubmit, then the focus goes.
    void Submit();

    /// The field that has the keyboard focus, or nullptr.
    static InputField* Focused();

protected:
    void OnPointerClick(glm::vec2 point) override;
    void OnDisable() override;

private:
    std::u16string _text;
    std::size_t _characterLimit = 0;
    bool _focused = false;
};

class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float Value() const { return _value; }
    /// Clamps to the range; raises onValueChanged when the value changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    void SetRange(float minValue, float maxValue);
    float MinValue() const { return _min; }
    float MaxValue() const { return _max; }

protected:
    /// A touch sets the value by where it lands along the slider.
    void OnPointerClick(glm::vec2 point) override;

private:
    float _min = 0;
    float _max = 1;
    float _value = 0;
};

}  // namespace engine::ui
