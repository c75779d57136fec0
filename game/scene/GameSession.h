#pragma once
/// One game session: the seam between the front ends (window, headless scripts, the simulation,
/// tests) and the game. It builds the scene, owns and steps it, and answers and acts in the game's
/// terms: which screen shows, whether the player may press, the key of a letter, touching a widget
/// by name, back, next and leave. A front end knows no object names of the game and no managers;
/// adding a screen teaches only the session.

#include <string>

#include "engine/core/Scene.h"
#include "game/scene/GameScene.h"

namespace tarvel::SceneSetup {

/// What touching a widget came to.
struct TouchOutcome {
    enum class Result {
        Pressed,   ///< the widget took the touch
        Refused,   ///< something else took it or nothing did: an overlay, a widget that is not pressable
        NoTarget,  ///< there is no active object of that name
    };
    Result result = Result::NoTarget;
    /// Why the widget was not pressed, for people to read; empty when it was.
    std::string reason;

    explicit operator bool() const { return result == Result::Pressed; }
};

class GameSession {
public:
    /// The popups and cards are named apart from the screen they open over; the confirmation card
    /// comes first whatever it asks over.
    enum class Screen {
        None,
        Menu,
        Battle,
        Selector,
        ResultPopup,
        UnlockPopup,
        Pause,
        Confirm,
        Settings,
        HowToPlay
    };

    /// Builds the scene from checked content and runs its first frame (a frame of no time), so that
    /// every component has made its subscriptions before the first touch.
    explicit GameSession(const SceneContent& content);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// The scene, for drawing and for touches at a point.
    engine::Scene& Scene() { return _scene; }
    /// Runs one frame that lasted `seconds`.
    void Step(float seconds);
    /// Whether the characters move: their animations pose their bodies and a character that loses
    /// falls apart (they do unless set). Off, they hold still and a lost character's parts take no
    /// part in physics: for runs that want no picture, at less cost.
    void SetCharacterMotion(bool moves);

    /// Whether the physics of breaking bases runs (it does unless set; see SimulateDebris). Off, the
    /// pieces of broken layers still appear and go on time but stay where they appear: for runs
    /// that want no picture, at less cost. A scene without physics has nothing to leave out.
    void SetDebrisPhysics(bool simulate);

    // Questions
    /// The screen on the canvas now; None while none is (not with the shipped content).
    Screen Showing() const;
    /// The moment a player may touch a key: a battle runs, the player holds the turn and the
    /// keyboard's blocker is away.
    bool PlayerMayPress() const;
    /// The active key object of `letter`, or nullptr when no key carries it (no battle yet, or a
    /// letter of another alphabet).
    engine::Object* KeyFor(char16_t letter) const;
    /// The letters the player may press now, in key order: the keys not pressed yet, and none unless
    /// PlayerMayPress().
    std::u16string PressableLetters() const;
    /// The hidden word of the battle running or last played (lower case); empty before the first.
    std::u16string BattleWord() const;
    /// Whether a touch on the active object named `name` could press it now: it is a widget that
    /// takes touches (interactable). A popup's buttons are not while it opens or hides.
    bool CanPress(const std::string& name) const;

    // Actions
    /// Touches the centre of the active object named `name`, as a finger. While how to play or the
    /// settings are open, a name is looked for on them first (both have a HowToPlayButton, as the
    /// menu under them has). A refused touch is traced
    /// as {"kind":"touch","name":...,"pressed":false,"reason":...}; a missing object is not.
    TouchOutcome Touch(const std::string& name);
    /// Sets the slider named `name` to `fraction` (0 to 1) of its range, as a drag to that place
    /// would, and raises its change. NoTarget when no active slider has that name; Refused when it
    /// does not take touches now (under a popup, or not interactable).
    TouchOutcome SetSlider(const std::string& name, float fraction);
    /// Turns the cards of how to play, as an arrow key or a swipe does; false when it is not open.
    bool TurnHowToPlay(int direction);
    /// Touches the key of `letter`; NoTarget when KeyFor(letter) finds none.
    TouchOutcome Press(char16_t letter);
    /// A letter typed on the physical keyboard (never a touch, nor a script's `press`): presses its
    /// key as Press does. A key that the keyboard's lock refuses (its blocker is up) flashes, traced
    /// as {"kind":"keyFlash","letter":...} after the refused touch. With type-ahead on, a letter
    /// typed during the player's own lock after a hit is not refused but waits, one letter at a
    /// time (traced as {"kind":"typeAhead","letter":...}), and its key is pressed in the frame the
    /// keys open; it is dropped when the turn passes or the battle ends first.
    TouchOutcome TypeLetter(char16_t letter);
    /// Type-ahead ("typeAhead" in the settings): off unless set.
    void SetTypeAhead(bool on);
    bool TypeAhead() const { return _typeAhead; }
    /// Touches the menu's play button.
    TouchOutcome Play();
    /// Goes back one screen: how to play and the settings close, the battle screen presses its menu
    /// button, the character selector its Close (which saves the selection), the result popup
    /// presses its menu button and the unlock popup Skip, the pause card resumes and the confirmation
    /// card cancels; the menu has nowhere to go. True when something went back.
    bool Back();
    /// What Escape (and a controller's Back) does, in one place: the confirmation card cancels, the
    /// pause card resumes, a battle pauses, the menu asks whether to quit (see QuitAsked), and any
    /// other screen goes Back().
    void Escape();
    /// Pauses the battle that shows (see UIPauseCard): true when it is paused now. Nothing on other
    /// screens: the menu, the popups and the cards have no time to stop.
    bool Pause();
    bool Paused() const;
    /// Whether the player said yes to quitting: the front end closes the game.
    bool QuitAsked() const { return _quitAsked; }
    /// Touches the result popup's "Next battle": the popup hides and the next battle starts at once.
    /// NoTarget while the popup is closed.
    TouchOutcome Next();
    /// Touches the result popup's menu button: the popup hides and the game leaves to the menu.
    TouchOutcome Leave();
    /// Touches the unlock popup's Claim: the character becomes the player's, in the record and in
    /// the arena, and the result popup comes back.
    TouchOutcome Claim();
    /// Touches the unlock popup's Skip: it closes and the result popup comes back.
    TouchOutcome Skip();

    // Focus (see engine::ui::Focus): each screen opens with its main widget focused (the menu's play
    // button, a battle's first key, the selector's chosen tile, the result popup's "Next battle",
    // the unlock popup's Claim; on other screens the first widget in reading order)
    /// Which way the focus moves.
    enum class FocusMove { Next, Previous, Up, Down, Left, Right };
    /// Moves the focus and shows its ring. Left and Right on a focused slider move the slider's
    /// value a step instead. Returns whether the focus (or the slider) moved.
    bool MoveFocus(FocusMove move);
    /// Touches the focused widget at its centre, as a finger (a refusal is traced as Touch's is), and
    /// shows the ring. NoTarget when nothing has the focus.
    TouchOutcome PressFocused();
    /// The object of the focused widget, or nullptr.
    engine::Object* Focused() const;
    /// Shows or hides the focus ring (keys show it, a pointer hides it).
    void ShowFocusRing(bool shown);

    /// Shows or hides the chip above the hint that names the word's category (hidden unless set;
    /// a word of a pack without categories shows none either way).
    void SetCategoryShown(bool shown);
    bool CategoryShown() const;
    /// Whether the result popup past the last character shows the level and the win streak (it
    /// does not unless set: it shrinks to its title and buttons), as ResultExtrasToggle sets it:
    /// saved in the settings ("resultExtras").
    void SetResultExtras(bool shown);

    // Debug tools
    /// Shows or hides the debug panel (the save reset and the time scale); hidden unless set.
    void SetDebugTools(bool shown);
    void ToggleDebugTools() { SetDebugTools(!DebugToolsShown()); }
    bool DebugToolsShown() const;

private:
    TouchOutcome TouchObject(engine::Object& target);
    /// The active object named `name`, on the open card over the screens first; nullptr if none.
    engine::Object* FindActive(const std::string& name) const;
    /// After each frame: a screen that came gives its main widget the focus; the ring follows.
    void FollowFocus();
    /// After each frame: a letter typed ahead is pressed once the keys open, or dropped.
    void FollowTypeAhead();

    engine::Scene _scene;
    SceneObjects _objects;
    bool _quitAsked = false;
    Screen _focusScreen = Screen::None;  ///< the screen whose main widget got the focus last
    bool _typeAhead = false;
    bool _afterPlayerHit = false;  ///< the keys are locked after a hit of the player's
    char16_t _typedAhead = 0;      ///< the letter waiting for the keys to open, or 0
};

}  // namespace tarvel::SceneSetup
