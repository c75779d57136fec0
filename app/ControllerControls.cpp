/*
 * Turns controller events into calls on the game session. Handle makes the first move of a
 * direction at once and records it in _held, and Update, fed the frame time, makes the repeats
 * from there through the same Move. The other buttons act once per press and leave the held
 * direction alone.
 */
#include "app/ControllerControls.h"

#include "engine/ui/InputField.h"

namespace app {

using engine::PadButton;

void ControllerControls::Handle(const engine::InputEvent& event) {
    if (event.kind != engine::InputEvent::Kind::Pad)
        return;
    const bool direction = event.button == PadButton::Up || event.button == PadButton::Down ||
                           event.button == PadButton::Left || event.button == PadButton::Right;
    if (!event.down) {
        // Letting go of an older direction changes nothing: with Left held, then Right pressed,
        // releasing Left leaves Right repeating.
        if (event.button == _held)
            _held = PadButton::Other;
        return;
    }
    if (direction) {
        _held = event.button;
        _untilRepeat = REPEAT_DELAY;
        Move(event.button);
        return;
    }
    engine::ui::InputField* field = engine::ui::InputField::Focused();
    switch (event.button) {
        case PadButton::A:
            if (!field)
                _session.PressFocused();
            break;
        case PadButton::B:
            // A field being edited gives up what was typed, as Escape does.
            if (field)
                field->Cancel();
            else
                _session.Escape();
            break;
        case PadButton::Start:
            if (_session.Showing() == tarvel::SceneSetup::GameSession::Screen::Pause)
                _session.Back();
            else
                _session.Pause();
            break;
        default:
            break;
    }
}

void ControllerControls::Update(double seconds) {
    if (_held == PadButton::Other)
        return;
    // Adding the interval instead of resetting it carries the remainder over, so the pace doesn't
    // depend on the frame rate. A 0.65 s frame right after a press moves three times: -0.25,
    // -0.13, -0.01, then 0.11 left.
    for (_untilRepeat -= seconds; _untilRepeat <= 0; _untilRepeat += REPEAT_EVERY) Move(_held);
}

void ControllerControls::Move(PadButton direction) {
    // While a text field is focused the focus stays put, though the repeat timer keeps running.
    if (engine::ui::InputField::Focused())
        return;
    using FocusMove = tarvel::SceneSetup::GameSession::FocusMove;
    _session.MoveFocus(direction == PadButton::Up     ? FocusMove::Up
                       : direction == PadButton::Down ? FocusMove::Down
                       : direction == PadButton::Left ? FocusMove::Left
                                                      : FocusMove::Right);
}

}  // namespace app
