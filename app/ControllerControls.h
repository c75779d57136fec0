#pragma once
/// A game controller, in the window: the d-pad or the left stick moves the focus (held, it moves
/// again after REPEAT_DELAY and then every REPEAT_EVERY), A presses the focused widget, B does what
/// Escape does (GameSession::Escape: a battle pauses, the menu asks before it quits), and Start
/// pauses and resumes. The window turns the stick into d-pad presses beyond its dead zone.

#include "engine/platform/Window.h"
#include "game/scene/GameSession.h"

namespace app {

class ControllerControls {
public:
    /// Seconds a direction is held before it repeats, and between repeats.
    static constexpr double REPEAT_DELAY = 0.4;
    static constexpr double REPEAT_EVERY = 0.12;

    /// The session must outlive the controls.
    explicit ControllerControls(tarvel::SceneSetup::GameSession& session) : _session(session) {}

    /// Acts on a Pad event; others are not the controller's (ignored).
    void Handle(const engine::InputEvent& event);
    /// Time goes by (`seconds` of the frame): a direction held repeats.
    void Update(double seconds);

private:
    void Move(engine::PadButton direction);

    tarvel::SceneSetup::GameSession& _session;
    engine::PadButton _held = engine::PadButton::Other;  ///< the direction held down, if any
    double _untilRepeat = 0;                             ///< seconds until it moves again
};

}  // namespace app
