#pragma once
/// The window front end: the real game scene in a window, one frame per display refresh, played
/// with the mouse, fingers and the physical keyboard.
///
///   The left button or a finger going down at a canvas point holds the widget there (the bars
///   beside a letterboxed canvas take none), moving drags it (a slider), and going up over it again
///   clicks it (see engine::ui::Pointer); one pointer at a time.
///   The physical keyboard acts as KeyboardControls says, a game controller as ControllerControls
///   says; closing the window, or Escape on the menu, ends the game.
/// A minimised or hidden window draws nothing (the scene still runs) and plays no sound.
/// Each frame draws the arena's 3D view over the whole window, then the UI canvas letterboxed over it.
/// With a script (`word-duel --script FILE`) the window plays it in fixed frames, as the headless
/// front end does, and `shot FILE.png` writes the frame just presented; while its sound can be heard
/// (an output other than SDL's "dummy" driver), those frames keep to real time, so that what is
/// heard keeps step with what is shown.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/Commands.h"
#include "app/ControllerControls.h"
#include "app/KeyboardControls.h"
#include "app/RunSound.h"
#include "app/Script.h"
#include "engine/audio/Mixer.h"
#include "engine/platform/Font.h"
#include "engine/platform/Window.h"
#include "engine/render/CanvasFit.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "engine/ui/InputField.h"
#include "game/scene/GameSession.h"

namespace app {

class WindowGame final : public ScriptedGame {
public:
    /// Starts a game session on checked content (see GameSession) in the open window. Installs the
    /// controller rumble as the haptics backend and SDL2_mixer as the audio's until destroyed (the
    /// sound loads after the first frame is shown). Throws FontError or RenderError when text
    /// cannot be drawn.
    WindowGame(const tarvel::SceneSetup::SceneContent& content, engine::Window& window);
    ~WindowGame();
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;

    tarvel::SceneSetup::GameSession& Session() override { return _session; }
    /// Where the canvas lies in the window, in window points, for the window's size now.
    engine::render::CanvasFit Fit() const;

    /// Acts on one thing the player did.
    void Handle(const engine::InputEvent& event);
    /// One frame: the events waiting, a scene step of `seconds`, drawing and the swap (not while
    /// the window is minimised or hidden). False once the player has closed the window or left the
    /// menu with Escape (the frame is then not run).
    bool Frame(float seconds);
    /// One frame of FRAME_STEP, for scripts (in real time while the sound is heard).
    bool Frame() override;
    /// The volumes and the mute setting that Ctrl+M changes (not owned; it must outlive the game).
    /// Without them, Ctrl+M mutes this run only.
    /// Its settings file is the window's too: "fullscreen", which the window follows (F11 and
    /// Alt+Enter set it), and "window", where it stood.
    void SetSound(RunSound* sound) {
        _keys.SetSound(sound);
        _settings = sound ? &sound->Settings() : nullptr;
    }
    /// Whether the window losing the focus pauses a battle: for the player's own game, never for a
    /// script (false unless set).
    void SetPausesOnFocusLoss(bool pauses) { _pausesOnFocusLoss = pauses; }
    /// The sound's back end.
    const engine::audio::Mixer& Mixer() const { return _mixer; }
    /// Puts the key's press into the window's events and acts on them at once.
    bool Key(const engine::KeyChord& chord) override;
    /// Writes the frame just presented (drawn again from the unchanged scene) as a PNG file.
    void Shot(const std::string& path) override;
    /// Frames on the display's clock until the window closes, each a step of the real time since
    /// the last: no frame starts sooner than one refresh period after the last one started (the
    /// swap's wait for the refresh keeps to that, or else a sleep does).
    void Play();
    /// The same for `seconds` of real time at the most, and at least one frame. False once the
    /// window closed (or the player left), true when the time ran out.
    bool PlayFor(double seconds);
    /// Draws the scene as it is now and returns the drawable's pixels (RGBA, rows top to bottom),
    /// without showing them.
    std::vector<std::uint8_t> Screenshot();

private:
    /// The 3D view, then the UI over it, into the window's drawable.
    void Draw();
    /// The canvas point under a window point, off the canvas as well.
    glm::vec2 CanvasPoint(glm::vec2 windowPoint) const;
    /// Starts the window's text input for a field that took the focus, and stops it when none has it.
    void FollowFocus();
    /// F11 and Alt+Enter: fills the display or goes back to the window; remembered in the settings.
    void ToggleFullscreen();
    /// The one place where the window follows the settings' "fullscreen", whoever changed it.
    void FollowFullscreenSetting();
    /// The pointer's look for what it hovers over: a hand over a button, an I-beam over a text field.
    void FollowHover(glm::vec2 windowPoint);

    /// The controller rumble as the haptics backend, from before the scene is built until after it
    /// is gone.
    class Rumble {
    public:
        explicit Rumble(engine::Window& window);
        ~Rumble();
        Rumble(const Rumble&) = delete;
        Rumble& operator=(const Rumble&) = delete;
    };

    engine::Window& _window;
    engine::Font _font;
    engine::Font _boldFont;
    engine::render::ScenePass _scenePass;
    engine::render::UiRenderer _renderer;
    Rumble _rumble;
    engine::audio::Mixer _mixer;
    tarvel::SceneSetup::GameSession _session;
    KeyboardControls _keys{_session};
    ControllerControls _controller{_session};
    double _scriptClock = 0;  ///< when the next scripted frame is due, in Window::Seconds
    bool _pointerDown = false;
    std::int64_t _pointer = engine::InputEvent::MOUSE;  ///< the pointer that is down
    engine::Weak<engine::ui::InputField> _typingInto;   ///< the field the window's text input is for
    bool _closed = false;
    bool _pausesOnFocusLoss = false;
    engine::SettingsFile* _settings = nullptr;  ///< the run's settings (RunSound's), when there are any
    bool _fullscreenShown = false;              ///< the "fullscreen" the window was last made to follow
};

/// `word-duel` with no subcommand: loads the content, opens the window and plays until it closes, or
/// plays `script` (when given) in fixed frames. Returns the exit code; 1 with a one-line message
/// when there is no display or no font, or the script fails; 1 with a line and a message box when
/// another Word Duel holds the data folder (nothing is loaded then), or when the last save failed
/// (the box only without a script, which runs unattended).
int RunWindowGame(const GlobalOptions& options, const std::vector<ScriptAction>* script = nullptr,
                  const std::string& scriptName = {});

}  // namespace app
