/*
 * Reads a script into a list of actions, then plays that list against a game in fixed frames.
 * ParseScript checks the whole text before it returns, so one malformed line yields no actions at
 * all; object names are looked up only when their action plays. Run hands each action to
 * RunAction, which calls the matching method: a false result ends the script quietly, while a
 * ScriptError gains the source and line. Wait and PressWhenPressable pass time through the virtual
 * Frame, and touches go straight to the session.
 */
#include "app/Script.h"

#include <cmath>
#include <optional>
#include <sstream>

#include "engine/audio/Audio.h"
#include "engine/core/Excerpt.h"
#include "engine/core/Trace.h"
#include "engine/platform/Text.h"
#include "engine/ui/InputField.h"
#include "game/scriptable/ContentFile.h"

namespace app {
namespace {

// Gives an empty string for text that is all blanks. The \r is stripped too, so a script with CRLF
// line ends parses like one with LF.
std::string Trim(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t\r");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

/// Whether the touch pressed its widget; a touch with no widget to aim at stops the script.
bool Touched(const tarvel::SceneSetup::TouchOutcome& touch, const std::string& noTarget) {
    if (touch.result == tarvel::SceneSetup::TouchOutcome::Result::NoTarget)
        throw ScriptError(noTarget);
    return static_cast<bool>(touch);
}

void TraceUntyped(const std::string& reason) {
    engine::Trace::Write("touch", {{"name", "type"}, {"pressed", false}, {"reason", reason}});
}

}  // namespace

std::vector<ScriptAction> ParseScript(std::istream& in, const std::string& source) {
    std::vector<ScriptAction> actions;
    std::string raw;
    for (int number = 1; std::getline(in, raw); ++number) {
        // The comment is cut off first, so a # inside an argument ends it too: "type a#b" types a.
        // Lines left empty are skipped but still counted, which keeps the line numbers in errors
        // true to the file.
        const std::string line = Trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const auto space = line.find_first_of(" \t");
        const std::string verb = line.substr(0, space);
        const std::string argument = space == std::string::npos ? "" : Trim(line.substr(space));
        const auto fail = [&](const std::string& why) -> ScriptError {
            return ScriptError(source + ":" + std::to_string(number) + ": " + why);
        };
        ScriptAction action{ScriptAction::Kind::Quit, argument, 0, number, {}};
        if (verb == "wait") {
            action.kind = ScriptAction::Kind::Wait;
            std::istringstream number_in(argument);
            // The number must use up the argument: "2.5" reaches the end, while "2.5 s" leaves
            // text behind and is refused, as is an empty argument.
            if (!(number_in >> action.seconds) || !number_in.eof())
                throw fail("wait needs a number of seconds, not '" + engine::Excerpt(argument) + "'");
            // Not negative, and short enough to end: a wait runs one frame per FRAME_STEP.
            if (!std::isfinite(action.seconds) || action.seconds < 0 || action.seconds > MAX_WAIT_SECONDS)
                throw fail("wait takes 0 to " + std::to_string(static_cast<int>(MAX_WAIT_SECONDS)) +
                           " seconds, not '" + engine::Excerpt(argument) + "'");
        } else if (verb == "click" || verb == "press" || verb == "type") {
            action.kind = verb == "click"   ? ScriptAction::Kind::Click
                          : verb == "press" ? ScriptAction::Kind::Press
                                            : ScriptAction::Kind::Type;
            if (argument.empty())
                throw fail(verb + " needs an argument");
            // Counted in UTF-16 units, since the session is given a single one: a character
            // outside the basic plane takes two and is refused.
            if (action.kind == ScriptAction::Kind::Press && engine::text::ToUtf16(argument).size() != 1)
                throw fail("press needs one letter, not '" + engine::Excerpt(argument) + "'");
        } else if (verb == "key") {
            action.kind = ScriptAction::Kind::Key;
            if (argument.empty())
                throw fail("key needs a key name");
            // Resolved while parsing, so an unknown key name is refused before the script plays;
            // RunAction uses the chord and not the name.
            const std::optional<engine::KeyChord> chord = engine::Window::KeyNamed(argument);
            if (!chord)
                throw fail("unknown key '" + engine::Excerpt(argument) + "'");
            action.chord = *chord;
        } else if (verb == "shot") {
            action.kind = ScriptAction::Kind::Shot;
            if (argument.empty())
                throw fail("shot needs a file name");
        } else if (verb == "next" || verb == "leave" || verb == "claim" || verb == "skip" ||
                   verb == "press-enter" || verb == "quit") {
            action.kind = verb == "next"          ? ScriptAction::Kind::Next
                          : verb == "leave"       ? ScriptAction::Kind::Leave
                          : verb == "claim"       ? ScriptAction::Kind::Claim
                          : verb == "skip"        ? ScriptAction::Kind::Skip
                          : verb == "press-enter" ? ScriptAction::Kind::PressEnter
                                                  : ScriptAction::Kind::Quit;
            if (!argument.empty())
                throw fail(verb + " takes no argument");
        } else {
            throw fail("unknown action '" + engine::Excerpt(verb) + "'");
        }
        actions.push_back(std::move(action));
    }
    return actions;
}

std::vector<ScriptAction> ReadScriptFile(const std::string& path) {
    std::string why;
    const std::optional<std::string> bytes = tarvel::Scriptable::ReadBoundedFile(path, MAX_SCRIPT_BYTES, why);
    if (!bytes)
        throw ScriptError("cannot read the script " + path + ": it " + why);
    std::istringstream in(*bytes);
    return ParseScript(in, path);
}

bool ScriptedGame::Wait(double seconds) {
    // Rounds to whole frames: at 1/60 s, a wait of 0.5 runs 30 frames, 0.01 runs 1 (0.6 rounded
    // up) and 0.005 runs none (0.3 rounded down).
    const auto frames = static_cast<long>(std::llround(seconds / _frameStep));
    for (long i = 0; i < frames; ++i)
        if (!Frame())
            return false;
    return true;
}

bool ScriptedGame::Click(const std::string& name) {
    return Touched(Session().Touch(name), "no active object named '" + engine::Excerpt(name) + "'");
}

bool ScriptedGame::Press(const std::string& letter) {
    const std::u16string letters = engine::text::ToUtf16(letter);
    if (letters.size() != 1)
        throw ScriptError("press needs one letter, not '" + engine::Excerpt(letter) + "'");
    return Touched(Session().Press(letters[0]),
                   "no active object named 'Key_" + engine::Excerpt(letter) + "'");
}

void ScriptedGame::Type(const std::string& text) {
    engine::ui::InputField* field = engine::ui::InputField::Focused();
    // A focused field takes the text even in a battle; the letter keys are the fallback.
    if (!field && Session().Showing() == tarvel::SceneSetup::GameSession::Screen::Battle) {
        PressLetters(text);
        return;
    }
    if (!field) {
        TraceUntyped("no text field has the focus");
        return;
    }
    std::string rest = text;
    // The separator is the two characters backslash and n, hence the step of 2 past it. Submitting
    // can change the focus, so the field is fetched anew each time: in "Ada\nBob", Bob goes to the
    // field focused after the submit, and is dropped when there is none.
    for (std::size_t at; (at = rest.find("\\n")) != std::string::npos;) {
        field->Type(engine::text::ToUtf16(rest.substr(0, at)));
        field->Submit();
        rest = rest.substr(at + 2);
        if (!(field = engine::ui::InputField::Focused()))
            return;
    }
    field->Type(engine::text::ToUtf16(rest));
}

void ScriptedGame::PressLetters(const std::string& text) {
    const std::u16string letters = engine::text::ToUtf16(text);
    for (std::size_t i = 0; i < letters.size(); ++i) {
        if (letters.compare(i, 2, u"\\n") == 0) {
            ++i;  // Enter, with no field to submit: nothing
            continue;
        }
        // A key carries a lower-case letter; a letter whose lower case is longer is on none.
        std::u16string letter = engine::text::ToLower(std::u16string_view(letters).substr(i, 1));
        // Taking just the first unit of a longer lower case could press another letter's key, so
        // the letter is tried as written.
        if (letter.size() != 1)
            letter = letters.substr(i, 1);
        // Unlike Press, a missing key does not throw: it is traced and the letters after it are
        // still pressed.
        if (Session().Press(letter[0]).result == tarvel::SceneSetup::TouchOutcome::Result::NoTarget)
            TraceUntyped("no key carries '" + engine::Excerpt(letter) + "'");
    }
}

bool ScriptedGame::PressWhenPressable(const std::string& action, const std::string& name) {
    // At 1/60 s this is 300 frames. The button is tested before the first frame and after each
    // one, so a button that is ready at once costs no game time, and the error comes when the test
    // after the 300th frame still fails.
    const auto frames = static_cast<long>(std::llround(POPUP_BUTTON_WAIT / _frameStep));
    for (long waited = 0; !Session().CanPress(name); ++waited) {
        if (waited == frames)
            throw ScriptError(action + ": '" + name + "' could not be pressed within " +
                              std::to_string(static_cast<int>(POPUP_BUTTON_WAIT)) + " s of game time");
        if (!Frame())
            return false;
    }
    // Stricter than Click: a popup button that can be pressed but does not take the touch ends the
    // script with the session's reason.
    if (const tarvel::SceneSetup::TouchOutcome touch = Session().Touch(name); !touch)
        throw ScriptError(action + ": " + touch.reason);
    return true;
}

void ScriptedGame::PressEnter() {
    engine::ui::InputField* field = engine::ui::InputField::Focused();
    if (!field) {
        engine::Trace::Write(
            "touch",
            {{"name", "press-enter"}, {"pressed", false}, {"reason", "no text field has the focus"}});
        return;
    }
    field->Submit();
}

void ScriptedGame::Run(const std::vector<ScriptAction>& script, const std::string& source) {
    for (const ScriptAction& action : script) {
        try {
            if (!RunAction(action))
                return;
        } catch (const ScriptError& error) {
            // Errors thrown while playing carry no position, so the action's own line supplies it,
            // as in "script:3: shot needs the window...".
            throw ScriptError(source + ":" + std::to_string(action.line) + ": " + error.what());
        }
    }
}

bool ScriptedGame::RunAction(const ScriptAction& action) {
    switch (action.kind) {
        case ScriptAction::Kind::Wait:
            return Wait(action.seconds);
        // The results of Click and Press are not passed on: a refused touch would otherwise read
        // as an order to stop.
        case ScriptAction::Kind::Click:
            Click(action.argument);
            break;
        case ScriptAction::Kind::Press:
            Press(action.argument);
            break;
        case ScriptAction::Kind::Type:
            Type(action.argument);
            break;
        case ScriptAction::Kind::PressEnter:
            PressEnter();
            break;
        case ScriptAction::Kind::Key:
            return Key(action.chord);
        case ScriptAction::Kind::Next:
            return PressWhenPressable("next", tarvel::SceneSetup::NEXT_BATTLE_BUTTON);
        case ScriptAction::Kind::Leave:
            return PressWhenPressable("leave", tarvel::SceneSetup::RESULT_MENU_BUTTON);
        case ScriptAction::Kind::Claim:
            return PressWhenPressable("claim", tarvel::SceneSetup::CLAIM_BUTTON);
        case ScriptAction::Kind::Skip:
            return PressWhenPressable("skip", tarvel::SceneSetup::SKIP_BUTTON);
        case ScriptAction::Kind::Shot:
            Shot(action.argument);
            break;
        case ScriptAction::Kind::Quit:
            return false;
    }
    return true;
}

HeadlessGame::HeadlessGame(const tarvel::SceneSetup::SceneContent& content, float frameStep)
    : ScriptedGame(frameStep), _session(content) {}

// The result is always true: with no window to close, a frame cannot end the script.
bool HeadlessGame::Frame() {
    _session.Step(FrameStep());
    // As the window does after showing a frame; without a back end (as headless) it does nothing.
    engine::audio::Audio::Update(FrameStep());
    return true;
}

bool HeadlessGame::Key(const engine::KeyChord& chord) {
    // A chord may make several events, handled in order; once one of them ends the game, the rest
    // are not delivered.
    for (const engine::InputEvent& event : engine::Window::KeyEvents(chord))
        if (!_keys.Handle(event))
            return false;
    return true;
}

void HeadlessGame::Shot(const std::string& /*path*/) {
    // Thrown when the action plays, not when the script is read, so the actions before the shot
    // have already run.
    throw ScriptError("shot needs the window: run the script without --headless");
}

}  // namespace app
