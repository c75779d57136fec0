#pragma once
/// The headless front end: the real game scene with no window, driven by a fixed frame step as fast
/// as the machine allows, and the script of touches and waits that drives it.
///
/// A script is one action a line, `#` starts a comment:
///   wait SECONDS    run frames until that much game time has passed
///   click NAME      touch the centre of the active widget with that object name, like a finger
///   press LETTER    touch the key of that letter
///   type TEXT       type into the focused text field (the rest of the line; `\n` submits)
///   next | leave    the result popup's next-battle and back-to-menu buttons
///   quit            stop
/// Touches respect overlays and pressable flags; a refused touch is traced as
/// {"kind":"touch","name":...,"pressed":false,"reason":...}, and the script goes on.

#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "game/scene/GameSession.h"

namespace app {

struct ScriptAction {
    enum class Kind { Wait, Click, Press, Type, Next, Leave, Quit };
    Kind kind;
    std::string argument;  ///< object name, letter or text (UTF-8)
    double seconds = 0;
    int line = 0;
};

/// A script that cannot be read: the message names the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::vector<ScriptAction> ParseScript(std::istream& in, const std::string& source);

class HeadlessGame {
public:
    static constexpr float FRAME_STEP = 1.0f / 60.0f;

    /// Starts a game session on checked content (see GameSession).
    explicit HeadlessGame(const tarvel::SceneSetup::SceneContent& content, float frameStep = FRAME_STEP);
    ~HeadlessGame();

    tarvel::SceneSetup::GameSession& Session() { return _session; }
    engine::Scene& Scene() { return _session.Scene(); }
    void Frame();
    /// Runs frames until `seconds` more of frame time have passed.
    void Wait(double seconds);

    /// Touches the active widget named `name`; returns whether it took the touch. Throws
    /// ScriptError when no active object has that name.
    bool Click(const std::string& name);
    /// Touches the key of `letter` (UTF-8, one letter); throws ScriptError when no key carries it.
    bool Press(const std::string& letter);
    /// Types into the focused text field; "\n" submits it.
    void Type(const std::string& text);

    /// Runs a whole script; returns when it ends or quits. Errors name `source` and the line.
    void Run(const std::vector<ScriptAction>& script, const std::string& source = "script");

private:
    /// False for quit.
    bool RunAction(const ScriptAction& action);

    tarvel::SceneSetup::GameSession _session;
    float _frameStep;
};

}  // namespace app
