#pragma once
/// The game's window on SDL2: one resizable window with an OpenGL ES 3.0 context, the input that
/// reaches it as plain events, the display's clock, and game controllers (their buttons and rumble). SDL
/// stays inside Window.cpp. One window at a time per process.

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/Haptics.h"

namespace engine {

/// The window could not be opened; the message is one line that says why.
class WindowError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// Keys the front end treats apart from typed text.
enum class Key { Other, Backspace, Enter, Escape, Tab, Space, Up, Down, Left, Right };

/// The buttons of a game controller the front end acts on; the left stick pushed well over counts
/// as the d-pad's button that way.
enum class PadButton { Other, A, B, Start, Up, Down, Left, Right };

/// A key pressed with the modifiers held down with it, as scripts name it ("Shift+Tab").
struct KeyChord {
    /// The key's position on the keyboard as a USB HID usage id (see InputEvent::physicalKey).
    int physicalKey = 0;
    bool shift = false;
    bool control = false;
    bool alt = false;
};

/// One thing the player did, in the order it happened.
struct InputEvent {
    enum class Kind {
        Quit,         ///< the window was closed
        Press,        ///< the left button or a finger went down at `point`
        Move,         ///< the left button held, or a finger down, moved to `point`
        Hover,        ///< the mouse moved with no button held, to `point`
        Release,      ///< the left button or a finger went up at `point`
        Text,         ///< `text` was typed (after the keyboard layout: Cyrillic on a Russian one)
        Composition,  ///< an input method is composing `text`, not typed yet; empty: it stopped
        Key,          ///< `key` went down; `physicalKey` says which key it was
        Pad,          ///< a game controller's `button` went down (`down`) or up
        FocusLost,    ///< the window lost the keyboard focus (another window took it)
    };
    /// The mouse's pointer, in `pointer`; fingers have ids of their own.
    static constexpr std::int64_t MOUSE = -1;

    Kind kind = Kind::Quit;
    glm::vec2 point{0.0f};         ///< Press, Move, Release: window points (see Size), continuous, y down
    std::int64_t pointer = MOUSE;  ///< Press, Move, Release: which pointer (the mouse, a finger)
    std::string text;              ///< Text, Composition: UTF-8
    Key key = Key::Other;
    /// Key: the key's position on the keyboard as a USB HID usage id, whatever the layout
    /// (4 is the key of A on a US layout, 20 that of Q).
    int physicalKey = 0;
    bool repeat = false;                  ///< Key: a repeat of a key held down
    bool control = false;                 ///< Key: a Control key was held down with it
    bool shift = false;                   ///< Key: a Shift key was held down with it
    bool alt = false;                     ///< Key: an Alt key was held down with it
    PadButton button = PadButton::Other;  ///< Pad
    bool down = false;                    ///< Pad: pressed (true) or let go
};

/// Where a window stands and how large it is, in window points: the position of its top left
/// corner on the desktop, and its size.
struct WindowPlacement {
    glm::ivec2 position{0};
    glm::ivec2 size{0};
    bool operator==(const WindowPlacement&) const = default;
};

/// The look of the mouse pointer over the window.
enum class Cursor { Arrow, Hand, IBeam };

struct WindowOptions {
    std::string title = "Word Duel";
    /// Window points; shrunk, keeping the shape, when the display is smaller. On X11, where SDL
    /// sizes windows in pixels, a point is as many pixels as the display's density asks (its dots
    /// per inch over 96).
    glm::ivec2 size{540, 960};
    /// Swaps wait for the display's refresh (adaptive where the driver has it: a late frame shows
    /// at once rather than a refresh later).
    bool vsync = true;
    /// Where the window last stood (window points), to open there again: on the display that holds
    /// its middle, fitted into that display's usable area; the window opens centred on the first
    /// display, at `size`, when it is absent or lies on no display.
    std::optional<WindowPlacement> placement;
    /// Opens filling its display (desktop fullscreen).
    bool fullscreen = false;
    /// The window's class, by which desktops tie it to its desktop entry (X11's WM_CLASS, Wayland's
    /// app id); empty: SDL's own. SDL_VIDEO_X11_WMCLASS or SDL_VIDEO_WAYLAND_WMCLASS in the
    /// environment still win.
    std::string windowClass;
};

class Window {
public:
    /// Opens the window and makes its GL context current. Without a display to show it on (no X11 or
    /// Wayland; SDL's offscreen or dummy drivers count only when SDL_VIDEODRIVER names them) or
    /// without OpenGL ES 3, throws WindowError.
    explicit Window(const WindowOptions& options = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// The size in window points, the unit of Press events.
    glm::ivec2 Size() const;
    /// The size in drawable pixels (larger than `Size` on high-density displays).
    glm::ivec2 DrawableSize() const;

    /// Everything that happened since the last call. Controllers that come and go are taken care of
    /// here too. Text committed in one go is one Text event, though SDL hands a long one over in
    /// pieces (see AddEvent).
    std::vector<InputEvent> PollEvents();
    /// Appends `input` to `events`, but a Text event straight after another joins its text: pieces
    /// of one commit, so that no character (an emoji with its joiners) is split between two.
    static void AddEvent(std::vector<InputEvent>& events, InputEvent input);
    /// The key named `name`, as SDL names keys ("Escape", "F11", "Tab", "Return", "Space", "Up",
    /// "A"; in any case), after the modifiers held with it, each followed by '+' ("Shift+Tab",
    /// "Alt+Return", "Ctrl+M"; "Control" is "Ctrl"). "Enter" is Return. Nothing for a name that no
    /// key has. Needs no open window.
    static std::optional<KeyChord> KeyNamed(std::string_view name);
    /// What a press of `chord` reports, as PollEvents reports the real key on a US layout with text
    /// input on: the key going down, then the text it types (a letter, upper case with Shift, a
    /// digit or a space; none with Control or Alt). For front ends without a window.
    static std::vector<InputEvent> KeyEvents(const KeyChord& chord);
    /// Puts a press of `chord` into the window's event queue as the keyboard would put it there:
    /// the key going down, the text it types while text input is on, the key going up. The next
    /// PollEvents reports it as KeyEvents says.
    void PushKey(const KeyChord& chord);

    /// Shows the frame drawn; waits for the display's refresh when vsync is on (and the driver
    /// honours it: some say yes and do not).
    void Swap();
    /// Whether the window can be seen: false while it is minimised or hidden. Windows of SDL's
    /// offscreen and dummy drivers, which draw for scripts and benchmarks, always count as seen.
    bool Visible() const;
    /// Whether the drawable keeps what was drawn into it across a swap, so that the next frame may
    /// draw only what changed over the last one: asked of EGL when the window opens (a window
    /// surface that can keep its pixels is told to). False where that cannot be had (SDL's offscreen
    /// driver, which draws into a surface that promises nothing).
    bool KeepsFrames() const { return _keepsFrames; }
    /// The refresh rate of the window's display in Hz; 0 when the display does not say.
    int RefreshRate() const;
    /// Seconds on a steady clock, from an arbitrary start.
    static double Seconds();
    /// Sleeps this thread for a while.
    static void Sleep(double seconds);
    /// Shows `message` in a message box titled `title` and waits until the player closes it, when
    /// there is a display to show it on; SDL's offscreen and dummy drivers, asked for by
    /// SDL_VIDEODRIVER, show nothing. Needs no open window. Returns whether the box was shown.
    static bool ShowErrorBox(const std::string& title, const std::string& message);

    /// A text field at `area` (window points: left, top, width, height) takes typed text from now on:
    /// the screen keyboard shows where there is one, and an input method puts its candidates beside
    /// the field.
    void StartTextInput(const glm::vec4& area);
    /// No text field takes typed text any more: a composition under way is dropped and the screen
    /// keyboard hides. Typed text keeps coming where there is a physical keyboard (it presses the
    /// game's own keys).
    void StopTextInput();
    /// Whether a text field takes typed text: started and not stopped since.
    bool TextInputStarted() const { return _textInputStarted; }

    /// How far the left stick must lean (of its whole reach) to count as a d-pad button pressed,
    /// and how far back it must come to let it go: the dead zone, with room between so that a
    /// stick held near the edge does not flicker.
    static constexpr float STICK_PRESS = 0.5f;
    static constexpr float STICK_RELEASE = 0.3f;
    /// The picture of the window's icon (a title bar's, a task bar's, a dock's): RGBA, 8 bits a
    /// channel, alpha premultiplied (engine::Bitmap's layout), `size` pixels, rows top to bottom.
    void SetIcon(const std::vector<std::uint8_t>& premultipliedRgba, glm::ivec2 size);
    /// Fills the window's display (desktop fullscreen, no change of video mode), or back to the
    /// window it was.
    void SetFullscreen(bool fullscreen);
    bool Fullscreen() const;
    /// Where the window stands and its size, in window points, when it is not fullscreen: what
    /// WindowOptions::placement takes to open it there again.
    WindowPlacement Placement() const;
    /// Pixels of a window point on X11 (the display's density over 96 dpi, at least 1); 1 elsewhere,
    /// where SDL works in points itself.
    float PointScale() const { return _pointScale; }
    /// The pointer's look while it is over the window.
    void SetCursor(Cursor cursor);
    Cursor CurrentCursor() const { return _cursor; }

    /// Rumbles every plugged-in controller: `low` and `high` are the strengths (0..1) of its two
    /// motors. Nothing happens without a controller.
    void Rumble(float low, float high, int milliseconds);

private:
    struct Sdl;
    std::unique_ptr<Sdl> _sdl;
    /// The d-pad button the left stick holds down now, per axis (x, y).
    PadButton _stickX = PadButton::Other;
    PadButton _stickY = PadButton::Other;
    bool _textInputStarted = false;
    bool _drawsOffscreen = false;  ///< on SDL's offscreen or dummy driver
    bool _keepsFrames = false;
    float _pointScale = 1.0f;
    WindowPlacement _windowed;  ///< the placement before fullscreen, in SDL's window coordinates
    Cursor _cursor = Cursor::Arrow;
};

/// A haptics backend on the window's controllers: a light impact is a short weak rumble, a heavy one
/// a longer strong one. The window must outlive the backend.
Haptics::Backend ControllerRumble(Window& window);

}  // namespace engine
