#pragma once
/// Scripts of touches and waits, and the game they drive: the headless front end, or the window
/// (`word-duel --script FILE`), both in fixed frames of FRAME_STEP.
///
/// A script is one action a line, `#` starts a comment:
///   wait SECONDS    run frames until that much game time has passed (0 to MAX_WAIT_SECONDS)
///   click NAME      touch the centre of the active widget with that object name, like a finger
///   press LETTER    touch the key of that letter
///   type TEXT       type into the focused text field (the rest of the line; `\n` submits); with
///                   no field focused, press the keys of its letters, as the keyboard does
///   press-enter     press Enter: submits the focused text field
///   key NAME        press a physical key, as the keyboard does (see KeyboardControls): SDL's
///                   name of the key ("Escape", "Tab", "Return", "Space", "Up", "F11", "A"), after
///                   any modifiers held with it ("Shift+Tab", "Alt+Return", "Ctrl+M")
///   next | leave    the result popup's "Next battle" and menu buttons
///   claim | skip    the unlock popup's Claim and Skip
///                   (each of these four waits up to 5 s of game time until its button can be
///                   pressed, and stops the script with an error if it never can)
///   shot FILE.png   write the frame just presented as a PNG (in the window only)
///   quit            stop
/// Touches respect overlays and pressable flags; a refused touch is traced as
/// {"kind":"touch","name":...,"pressed":false,"reason":...}, and the script goes on.

#include <cstddef>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/KeyboardControls.h"
#include "engine/core/Scene.h"
#include "engine/platform/Window.h"
#include "game/scene/GameSession.h"

namespace app {

struct ScriptAction {
    enum class Kind { Wait, Click, Press, Type, PressEnter, Key, Next, Leave, Claim, Skip, Shot, Quit };
    Kind kind;
    std::string argument;  ///< object name, letter, text (UTF-8), key name or file
    double seconds = 0;
    int line = 0;
    engine::KeyChord chord;  ///< Key: the key named
};

/// A script that cannot be read: the message names the line.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The longest wait a script may ask for: an hour of game time.
inline constexpr double MAX_WAIT_SECONDS = 3600;
/// The largest script file read.
inline constexpr std::size_t MAX_SCRIPT_BYTES = std::size_t{1} << 20;

/// Reads the actions of a script; errors name `source` and the line, and echo at most a short,
/// printable excerpt of it. Throws ScriptError.
std::vector<ScriptAction> ParseScript(std::istream& in, const std::string& source);
/// Reads a script file: a regular file of at most MAX_SCRIPT_BYTES (a FIFO or a device such as
/// /dev/zero is refused without reading it), then ParseScript. Throws ScriptError naming the file.
std::vector<ScriptAction> ReadScriptFile(const std::string& path);

/// A game that a script can drive: a session and its fixed frames.
class ScriptedGame {
public:
    static constexpr float FRAME_STEP = 1.0f / 60.0f;
    /// How long `next`, `leave`, `claim` and `skip` wait for their button.
    static constexpr double POPUP_BUTTON_WAIT = 5.0;

    virtual ~ScriptedGame() = default;

    virtual tarvel::SceneSetup::GameSession& Session() = 0;
    /// Runs one frame of FRAME_STEP (or the step the game was made with). False once the player has
    /// closed the game: the script stops.
    virtual bool Frame() = 0;
    /// Writes the frame just presented to a PNG file. Throws ScriptError where nothing is presented.
    virtual void Shot(const std::string& path) = 0;
    /// Presses a physical key as the keyboard does, through the front end's own way in for keys.
    /// False once the game has ended (the key left it, or the player closed it): the script stops.
    virtual bool Key(const engine::KeyChord& chord) = 0;

    /// Runs frames until `seconds` more of frame time have passed; false if the game was closed.
    bool Wait(double seconds);
    /// Touches the active widget named `name`; returns whether it took the touch. Throws ScriptError
    /// when no active object has that name.
    bool Click(const std::string& name);
    /// Touches the key of `letter` (UTF-8, one letter).
    bool Press(const std::string& letter);
    /// Types into the focused text field; "\n" submits it. With no field focused, presses the key
    /// of each letter in turn (its lower case), as the physical keyboard does in a battle; a letter
    /// with no key presses nothing and is traced as a refused touch.
    void Type(const std::string& text);
    /// Waits in game time, up to POPUP_BUTTON_WAIT seconds, until the session can press the popup
    /// button named `name`, then touches it. Throws ScriptError naming `action` and the button when
    /// it never can, or when the touch is refused; false if the game was closed meanwhile.
    bool PressWhenPressable(const std::string& action, const std::string& name);
    /// Presses Enter: the focused text field is submitted (and loses the focus).
    void PressEnter();

    /// Runs a whole script; returns when it ends, quits or the game is closed. Errors name `source`
    /// and the line.
    void Run(const std::vector<ScriptAction>& script, const std::string& source = "script");

protected:
    explicit ScriptedGame(float frameStep) : _frameStep(frameStep) {}
    float FrameStep() const { return _frameStep; }

private:
    /// False to stop.
    bool RunAction(const ScriptAction& action);
    /// Type with no text field focused in a battle: presses each letter's key.
    void PressLetters(const std::string& text);

    float _frameStep;
};

/// The headless front end: the real game scene with no window, in fixed frames as fast as the
/// machine allows.
class HeadlessGame final : public ScriptedGame {
public:
    explicit HeadlessGame(const tarvel::SceneSetup::SceneContent& content, float frameStep = FRAME_STEP);

    tarvel::SceneSetup::GameSession& Session() override { return _session; }
    engine::Scene& Scene() { return _session.Scene(); }
    bool Frame() override;
    /// Headless, nothing is presented: a script error.
    void Shot(const std::string& path) override;
    /// Acts on the events the key would make in the window (engine::Window::KeyEvents).
    bool Key(const engine::KeyChord& chord) override;

private:
    tarvel::SceneSetup::GameSession _session;
    KeyboardControls _keys{_session};
};

}  // namespace app
