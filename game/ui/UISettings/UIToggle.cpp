/*
 * Each control keeps one value, draws it through Show and raises its event last, so a handler
 * finds the control already in its new state. The silent setters share the drawing but leave out
 * the sound and the event.
 */
#include "game/ui/UISettings/UIToggle.h"

#include "engine/core/Bind.h"
#include "game/scriptable/SoundContent.h"
#include "game/utils/GameSounds.h"

namespace tarvel::UI::UISettings {

void UIToggle::Awake() {
    _button->onClick += engine::Bind(*this, &UIToggle::Flip);
    Show();
}

void UIToggle::SetOnWithoutNotify(bool on) {
    _on = on;
    Show();
}

void UIToggle::Flip() {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    _on = !_on;
    Show();
    onValueChanged.Invoke(_on);
}

void UIToggle::Show() {
    if (_track)
        _track->SetColor(_on ? _onColor : _offColor);
    if (_knob) {
        const float at = _on ? 1.0f : 0.0f;
        // Anchor and pivot move together, so the knob needs no width: at 1 its right edge is
        // measured from the track's right end, at 0 its left edge from the left end.
        _knob->SetAnchors({at, 0.5f}, {at, 0.5f});
        _knob->SetPivot({at, 0.5f});
    }
}

void UIChoice::Awake() {
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        _buttons[i]->onClick +=
            engine::Bind(*this, [index = static_cast<int>(i)](UIChoice& choice) { choice.Choose(index); });
    Show();
}

void UIChoice::ChooseWithoutNotify(int index) {
    _chosen = index;
    Show();
}

void UIChoice::Choose(int index) {
    Utils::PlaySound(Scriptable::Sound::ButtonClick);
    // Touching the chosen button again clicks audibly but raises nothing, so handlers run only for
    // a real change.
    if (index == _chosen)
        return;
    _chosen = index;
    Show();
    onChosen.Invoke(index);
}

void UIChoice::Show() {
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        if (auto* image = _buttons[i]->GetComponent<engine::ui::Image>())
            image->SetColor(static_cast<int>(i) == _chosen ? _chosenColor : _otherColor);
}

}  // namespace tarvel::UI::UISettings
