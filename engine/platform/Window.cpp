/*
 * Opens one SDL window with an OpenGL ES 3.0 context and turns SDL's event queue into the game's
 * own input events. The constructor's order matters: hints and environment come before `SDL_Init`,
 * context attributes before the window, and the swap settings after the context is current.
 * `PollEvents` translates the queue and passes what it keeps through `AddEvent`, while `KeyNamed`
 * parses key names into chords that `KeyEvents` and `PushKey` can play. The SDL handles live in
 * `_sdl`. `_windowed` remembers the place outside fullscreen in SDL's window units, and
 * `_pointScale` converts sizes between those and the points used in options and placements.
 */
#include "engine/platform/Window.h"

#include <EGL/egl.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <glm/common.hpp>
#include <thread>

#include "engine/platform/XServer.h"

namespace engine {
namespace {

constexpr const char* NO_DISPLAY =
    "no display to open the window on (DISPLAY and WAYLAND_DISPLAY are unset or unreachable)";

// A variable set to an empty string counts as unset.
bool IsSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

// Null is a normal argument: `getenv` returns it for an unset variable, and SDL when no video
// driver is running.
bool IsOnlyDrawingOffscreen(const char* driver) {
    return driver && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

/// The requested size, shrunk (keeping its shape) to fit the usable area of the display `display`.
glm::ivec2 FitToDisplay(glm::ivec2 size, int display = 0) {
    SDL_Rect usable;
    // Without a known usable area the size is returned as asked.
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
        return size;
    // The 1.0 keeps the window from being enlarged, and the 0.95 leaves a margin on the tighter
    // side. For 1000 by 2000 on a usable 1600 by 1000, the height decides: 950 / 2000 = 0.475, so
    // about 475 by 950.
    const float room = std::min({1.0f, 0.95f * static_cast<float>(usable.w) / static_cast<float>(size.x),
                                 0.95f * static_cast<float>(usable.h) / static_cast<float>(size.y)});
    return {std::max(1, static_cast<int>(static_cast<float>(size.x) * room)),
            std::max(1, static_cast<int>(static_cast<float>(size.y) * room))};
}

/// The front end's name for a key, by the character or the code it types.
Key KeyOf(SDL_Keycode code) {
    // Works on the key code, which follows the keyboard layout. Keys that come out as `Other` can
    // still be told apart by the event's `physicalKey`, which does not.
    switch (code) {
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        default:
            return Key::Other;
    }
}

/// The code a physical key types on a US layout.
SDL_Keycode UsKeycodeOf(SDL_Scancode scancode) {
    // Letters are consecutive both as scancodes and as key codes, so the distance from A carries
    // over. The digits 1 to 9 are too, but 0 follows 9 among the scancodes and needs its own case.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return SDLK_a + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return SDLK_1 + (scancode - SDL_SCANCODE_1);
    switch (scancode) {
        case SDL_SCANCODE_0:
            return SDLK_0;
        case SDL_SCANCODE_RETURN:
            return SDLK_RETURN;
        case SDL_SCANCODE_ESCAPE:
            return SDLK_ESCAPE;
        case SDL_SCANCODE_BACKSPACE:
            return SDLK_BACKSPACE;
        case SDL_SCANCODE_TAB:
            return SDLK_TAB;
        case SDL_SCANCODE_SPACE:
            return SDLK_SPACE;
        default:
            // SDL defines the codes of keys without a character, such as the arrows, by this same
            // macro, so `KeyOf` recognises the result as `SDLK_UP` and the like.
            return SDL_SCANCODE_TO_KEYCODE(scancode);
    }
}

/// The text a physical key types on a US layout with text input on; empty for keys that type none.
std::string UsTextOf(const KeyChord& chord) {
    // Chords with Control or Alt are commands and type nothing. Shift with C gives 'A' + 2, which
    // is "C"; with Shift held, keys other than letters give no text.
    if (chord.control || chord.alt)
        return {};
    const auto scancode = static_cast<SDL_Scancode>(chord.physicalKey);
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return std::string(1, static_cast<char>((chord.shift ? 'A' : 'a') + (scancode - SDL_SCANCODE_A)));
    if (chord.shift)
        return {};
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return std::string(1, static_cast<char>('1' + (scancode - SDL_SCANCODE_1)));
    if (scancode == SDL_SCANCODE_0)
        return "0";
    if (scancode == SDL_SCANCODE_SPACE)
        return " ";
    return {};
}

// The sizes are compared first because `std::equal` reads as many characters of `b` as `a` has.
// The casts keep a negative `char` from reaching `SDL_tolower` as a negative number.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return SDL_tolower(static_cast<unsigned char>(x)) ==
                      SDL_tolower(static_cast<unsigned char>(y));
           });
}

// `PollEvents` drops the events of buttons that map to `Other`.
PadButton PadButtonOf(Uint8 button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::A;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::B;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::Start;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
            return PadButton::Up;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
            return PadButton::Down;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
            return PadButton::Left;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
            return PadButton::Right;
        default:
            return PadButton::Other;
    }
}

/// The display whose bounds hold `point` (desktop coordinates), or -1.
int DisplayAt(glm::ivec2 point) {
    // The right and bottom edges are exclusive, so with a display 1920 wide at 0 and another
    // beside it, x = 1920 belongs to the second. If SDL cannot count the displays its answer is
    // negative, the loop does not run and the result is -1.
    for (int display = 0; display < SDL_GetNumVideoDisplays(); ++display) {
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(display, &bounds) == 0 && point.x >= bounds.x && point.y >= bounds.y &&
            point.x < bounds.x + bounds.w && point.y < bounds.y + bounds.h)
            return display;
    }
    return -1;
}

/// Pixels of a window point where SDL sizes windows in pixels (X11): the display's density over
/// 96 dpi, in quarters, and at least 1. SDL's own reading needs the monitor's size through RandR,
/// which many servers (Xvfb, some drivers) do not give: the X server's own density is asked then.
float PointScaleOf(int display) {
    const char* driver = SDL_GetCurrentVideoDriver();
    // Under other drivers a window unit is taken as a point already, so the scale stays 1.
    if (!driver || SDL_strcmp(driver, "x11") != 0)
        return 1.0f;
    float dpi = 0;
    if (SDL_GetDisplayDPI(display, &dpi, nullptr, nullptr) != 0 || dpi <= 0)
        dpi = x11::ServerDpi();
    if (dpi <= 0)
        return 1.0f;
    // 144 dpi gives 1.5. 110 dpi is 1.146 times 96, or 4.58 quarters, which rounds to 5 and gives
    // 1.25. 72 dpi would give 0.75 and is raised to 1.
    return std::max(1.0f, std::round(dpi / 96.0f * 4.0f) / 4.0f);
}

// The clamp comes first because converting a float outside the range of `Uint16` is undefined. A
// strength of 0.5 gives 32767.
Uint16 MotorStrength(float strength) {
    return static_cast<Uint16>(std::clamp(strength, 0.0f, 1.0f) * 0xFFFF);
}

/// Asks the current EGL surface to keep its pixels across swaps; true when it does from now on.
bool KeepPixelsAcrossSwaps() {
    // Works on whatever is current on this thread, so the window's context must have been made
    // current before the call.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    EGLint behaviour = 0;
    if (eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) && behaviour == EGL_BUFFER_PRESERVED)
        return true;
    // Only a window surface whose configuration allows it can be told to; asking another fails.
    EGLint type = 0, configId = 0, found = 0;
    EGLConfig config = nullptr;
    if (!eglQuerySurface(display, surface, EGL_CONFIG_ID, &configId))
        return false;
    // The surface gives its configuration's number, but reading attributes takes the `EGLConfig`
    // handle. Choosing by `EGL_CONFIG_ID` makes EGL ignore other criteria and return that one
    // configuration.
    const EGLint byId[] = {EGL_CONFIG_ID, configId, EGL_NONE};
    if (!eglChooseConfig(display, byId, &config, 1, &found) || found != 1 ||
        !eglGetConfigAttrib(display, config, EGL_SURFACE_TYPE, &type) ||
        (type & EGL_SWAP_BEHAVIOR_PRESERVED_BIT) == 0)
        return false;
    // The setting is read back, so that true rests on what the surface reports and not on the
    // request alone.
    return eglSurfaceAttrib(display, surface, EGL_SWAP_BEHAVIOR, EGL_BUFFER_PRESERVED) &&
           eglQuerySurface(display, surface, EGL_SWAP_BEHAVIOR, &behaviour) &&
           behaviour == EGL_BUFFER_PRESERVED;
}

}  // namespace

// Holds raw handles and frees none of them itself. `~Window` releases them, and the constructor
// does so by hand before it throws. Controllers are added and removed by `PollEvents`.
struct Window::Sdl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::vector<SDL_GameController*> controllers;
    SDL_Cursor* cursors[3] = {nullptr, nullptr, nullptr};  ///< by Cursor, made when first shown
};

// Uses no window and needs no `SDL_Init`, so it can report that opening the window failed. False
// means that no box was shown and the message still has to reach the user in another way.
bool Window::ShowErrorBox(const std::string& title, const std::string& message) {
    if (IsOnlyDrawingOffscreen(std::getenv("SDL_VIDEODRIVER")) ||
        (!IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")))
        return false;
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

// Throws `WindowError` when it cannot finish. The destructor does not run for an object whose
// constructor threw, so each throw after a successful `SDL_Init` first undoes what was done up to
// there.
Window::Window(const WindowOptions& options) : _sdl(std::make_unique<Sdl>()) {
    // A finger makes one Press, not a finger event and a made-up mouse click too.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
#if SDL_VERSION_ATLEAST(2, 0, 22)
    // An input method's whole composition, however long, rather than its first 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
#endif
    // EGL everywhere: the same path on X11, Wayland and the offscreen driver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    // The class that ties the window to its desktop entry; the environment's, when it names one.
    if (!options.windowClass.empty()) {
        // The final 0 leaves a value already in the environment alone. This must happen before
        // `SDL_Init`, which starts the video driver that reads it.
        setenv("SDL_VIDEO_X11_WMCLASS", options.windowClass.c_str(), 0);
        setenv("SDL_VIDEO_WAYLAND_WMCLASS", options.windowClass.c_str(), 0);
    }
    // Read once, before the hint below is set, so that it records the user's own choice. A user
    // who asks for the offscreen driver gets it; the same driver picked as a fallback is an error.
    const bool driverAsked = IsSet("SDL_VIDEODRIVER");
    // Without a display SDL's probes write their own complaints; one clear line is better.
    if (!driverAsked && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY"))
        throw WindowError(NO_DISPLAY);
    // `DISPLAY` must be set if this line is reached without Wayland, because the check above has
    // thrown otherwise. Naming the driver keeps SDL from trying others.
    if (!driverAsked && !IsSet("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string(NO_DISPLAY) + ": " + SDL_GetError());
    // SDL falls back to drawing nowhere when it finds no display; that is only wanted when asked for.
    if (!driverAsked && IsOnlyDrawingOffscreen(SDL_GetCurrentVideoDriver())) {
        SDL_Quit();
        throw WindowError(NO_DISPLAY);
    }
    // A machine where controllers cannot start still plays, with the keyboard and the pointer.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

    // SDL picks the window's pixel format from these attributes, so they have to be set before
    // `SDL_CreateWindow`.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // On the display that holds the middle of where the window last stood, fitted into it; else
    // centred on the first display.
    int display = 0;
    glm::ivec2 wanted = options.size;
    // The centred value is a marker and not a coordinate; it is replaced by a real position below.
    glm::ivec2 position{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    if (options.placement && options.placement->size.x > 0 && options.placement->size.y > 0) {
        // If the display that held the window is gone, no display holds its middle, `at` is -1 and
        // the defaults above stand. A window of 540 by 960 at (1920, 100) is looked up by the
        // point (2190, 580).
        const int at = DisplayAt(options.placement->position + options.placement->size / 2);
        if (at >= 0) {
            display = at;
            wanted = options.placement->size;
            position = options.placement->position;
        }
    }
    _pointScale = PointScaleOf(display);
    // `wanted` is in points and `size` in SDL's window units: 540 by 960 at a scale of 1.5 asks
    // for 810 by 1440, which is then shrunk if the display is too small.
    const glm::ivec2 size = FitToDisplay(glm::ivec2(glm::round(glm::vec2(wanted) * _pointScale)), display);
    SDL_Rect usable;
    // With the usable area unknown, a rectangle of the window's own size at the origin stands in,
    // and both the centring and the clamping below then lead to (0, 0).
    if (SDL_GetDisplayUsableBounds(display, &usable) != 0)
        usable = {0, 0, size.x, size.y};
    // Has to come before the clamping, which would take the marker for a coordinate. A width of
    // 810 in a usable 1920 starting at 0 gives x = 555.
    if (position.x == SDL_WINDOWPOS_CENTERED)
        position = glm::ivec2(usable.x + (usable.w - size.x) / 2, usable.y + (usable.h - size.y) / 2);
    // Wholly inside the display's usable area, where it fits.
    position.x = std::clamp(position.x, usable.x, std::max(usable.x, usable.x + usable.w - size.x));
    // `std::clamp` needs its upper bound to be no less than the lower. The inner `max` ensures
    // that for a window taller than the area, which then sits at the top. With the area at 27,
    // 1000 high, and a window of 900, y may run from 27 to 127.
    position.y = std::clamp(position.y, usable.y, std::max(usable.y, usable.y + usable.h - size.y));
    // The desktop kind of fullscreen covers the screen without changing the display's video mode.
    const Uint32 fullscreen = options.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0;
    _sdl->window =
        SDL_CreateWindow(options.title.c_str(), position.x, position.y, size.x, size.y,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | fullscreen);
    // Recorded even when the window opens fullscreen, so that `SetFullscreen(false)` and
    // `Placement` have a windowed place to use.
    _windowed = {position, size};
    if (!_sdl->window) {
        // Copied before the clean-up, since later SDL calls may replace the message.
        const std::string why = SDL_GetError();
        SDL_Quit();
        throw WindowError("cannot open the window: " + why);
    }
    SDL_SetWindowMinimumSize(_sdl->window, 135, 240);
    _sdl->context = SDL_GL_CreateContext(_sdl->window);
    if (!_sdl->context) {
        const std::string why = SDL_GetError();
        SDL_DestroyWindow(_sdl->window);
        SDL_Quit();
        throw WindowError("no OpenGL ES 3.0 for the window: " + why);
    }
    // The swap interval and `KeepPixelsAcrossSwaps` both act on the current context, so this comes
    // before them.
    SDL_GL_MakeCurrent(_sdl->window, _sdl->context);
    // An interval of -1 asks for adaptive sync, where a late frame is shown at once. If the driver
    // refuses it, plain vsync (1) is used. With vsync off the first call is skipped and the
    // interval is 0.
    if (!options.vsync || SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    _drawsOffscreen = IsOnlyDrawingOffscreen(SDL_GetCurrentVideoDriver());
    _keepsFrames = KeepPixelsAcrossSwaps();
    // Typed letters press the game's keys; a screen keyboard shows only for a text field.
    if (!SDL_HasScreenKeyboardSupport())
        SDL_StartTextInput();
}

// Everything made through SDL goes before `SDL_Quit`, which shuts the library down, and the
// context goes before the window it draws to.
Window::~Window() {
    for (SDL_GameController* controller : _sdl->controllers) SDL_GameControllerClose(controller);
    for (SDL_Cursor* cursor : _sdl->cursors)
        if (cursor)
            SDL_FreeCursor(cursor);
    SDL_StopTextInput();
    SDL_GL_DeleteContext(_sdl->context);
    SDL_DestroyWindow(_sdl->window);
    SDL_Quit();
}

// In SDL's window units, the same as mouse positions. `DrawableSize` gives the pixels to render,
// which can be more on a dense display.
glm::ivec2 Window::Size() const {
    glm::ivec2 size;
    SDL_GetWindowSize(_sdl->window, &size.x, &size.y);
    return size;
}

glm::ivec2 Window::DrawableSize() const {
    glm::ivec2 size;
    SDL_GL_GetDrawableSize(_sdl->window, &size.x, &size.y);
    return size;
}

// Empties SDL's queue. In the switch, `break` leads on to `AddEvent` and `continue` drops the
// event and takes the next. Controllers are also opened and closed here, so `Rumble` reaches none
// before the first call.
std::vector<InputEvent> Window::PollEvents() {
    std::vector<InputEvent> events;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        InputEvent input;
        switch (event.type) {
            case SDL_QUIT:
                input.kind = InputEvent::Kind::Quit;
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                    input.kind = InputEvent::Kind::FocusLost;
                    break;
                }
                if (event.window.event != SDL_WINDOWEVENT_CLOSE)
                    continue;
                // SDL also sends `SDL_QUIT` when the last window is closed, so one click on the
                // close button can yield two Quit events.
                input.kind = InputEvent::Kind::Quit;
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID)
                    continue;
                input.kind =
                    event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::Press : InputEvent::Kind::Release;
                // The centre of the pixel clicked.
                input.point = {static_cast<float>(event.button.x) + 0.5f,
                               static_cast<float>(event.button.y) + 0.5f};
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which == SDL_TOUCH_MOUSEID)
                    continue;
                // Motion with the left button held is a drag and becomes Move; without it, Hover.
                input.kind =
                    event.motion.state & SDL_BUTTON_LMASK ? InputEvent::Kind::Move : InputEvent::Kind::Hover;
                input.point = {static_cast<float>(event.motion.x) + 0.5f,
                               static_cast<float>(event.motion.y) + 0.5f};
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP:
                input.kind = event.type == SDL_FINGERDOWN ? InputEvent::Kind::Press
                             : event.type == SDL_FINGERUP ? InputEvent::Kind::Release
                                                          : InputEvent::Kind::Move;
                // SDL gives finger positions as fractions of the window, so they are scaled to the
                // units of the mouse: 0.5 across a width of 540 is 270.
                input.point = glm::vec2(event.tfinger.x, event.tfinger.y) * glm::vec2(Size());
                // The finger's id ties its Press, Move and Release together while other fingers
                // are down.
                input.pointer = static_cast<std::int64_t>(event.tfinger.fingerId);
                break;
            case SDL_TEXTINPUT:
                input.kind = InputEvent::Kind::Text;
                input.text = event.text.text;
                break;
            case SDL_TEXTEDITING:
                input.kind = InputEvent::Kind::Composition;
                input.text = event.edit.text;
                break;
#if SDL_VERSION_ATLEAST(2, 0, 22)
            case SDL_TEXTEDITING_EXT:
                // A composition too long for SDL_TEXTEDITING's own buffer.
                input.kind = InputEvent::Kind::Composition;
                // SDL allocates this text and leaves freeing it to whoever takes the event, so it
                // is copied first and then released.
                if (event.editExt.text) {
                    input.text = event.editExt.text;
                    SDL_free(event.editExt.text);
                }
                break;
#endif
            // Releases of keys are not reported: `SDL_KEYUP` falls to the default case. Repeats
            // while a key is held do come through, marked by `repeat`.
            case SDL_KEYDOWN: {
                input.kind = InputEvent::Kind::Key;
                input.key = KeyOf(event.key.keysym.sym);
                input.physicalKey = static_cast<int>(event.key.keysym.scancode);
                input.repeat = event.key.repeat != 0;
                input.control = (event.key.keysym.mod & KMOD_CTRL) != 0;
                input.shift = (event.key.keysym.mod & KMOD_SHIFT) != 0;
                input.alt = (event.key.keysym.mod & KMOD_ALT) != 0;
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                input.kind = InputEvent::Kind::Pad;
                input.button = PadButtonOf(event.cbutton.button);
                input.down = event.type == SDL_CONTROLLERBUTTONDOWN;
                if (input.button == PadButton::Other)
                    continue;
                break;
            case SDL_CONTROLLERAXISMOTION: {
                const bool horizontal = event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
                if (!horizontal && event.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)
                    continue;
                const float lean = static_cast<float>(event.caxis.value) / 32767.0f;
                // A reference to the member, so the direction held on this axis lasts from one
                // call to the next. `Other` stands for a stick that holds no direction.
                PadButton& held = horizontal ? _stickX : _stickY;
                // A lean that neither reaches `STICK_PRESS` nor falls to `STICK_RELEASE` leaves
                // `now` equal to `held`, so a stick trembling about the press threshold does not
                // press again and again.
                PadButton now = held;
                if (lean >= STICK_PRESS)
                    now = horizontal ? PadButton::Right : PadButton::Down;
                else if (lean <= -STICK_PRESS)
                    now = horizontal ? PadButton::Left : PadButton::Up;
                else if (std::abs(lean) <= STICK_RELEASE)
                    now = PadButton::Other;
                if (now == held)
                    continue;
                // The old direction's event goes out before the new one's: a swing from Left to
                // Right within one motion event adds Left's, then Right's with `down` set.
                if (held != PadButton::Other) {
                    InputEvent up;
                    up.kind = InputEvent::Kind::Pad;
                    up.button = held;
                    AddEvent(events, std::move(up));
                }
                held = now;
                if (now == PadButton::Other)
                    continue;
                input.kind = InputEvent::Kind::Pad;
                input.button = now;
                input.down = true;
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                // SDL also sends this event at the start for controllers already plugged in. Here
                // `which` is a device index, while in the removal event it is an instance id, so
                // the two need different lookups.
                if (SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which))
                    _sdl->controllers.push_back(controller);
                continue;
            case SDL_CONTROLLERDEVICEREMOVED:
                if (SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which)) {
                    // Taken off the list before it is closed, since `Rumble` and the destructor
                    // would otherwise use a dead pointer.
                    std::erase(_sdl->controllers, gone);
                    SDL_GameControllerClose(gone);
                }
                continue;
            default:
                continue;
        }
        AddEvent(events, std::move(input));
    }
    return events;
}

// Joins neighbouring Text events, so input that SDL delivers in pieces arrives as one: "ab" then
// "c" becomes "abc". Another kind of event between them keeps them apart, and so does the end of a
// `PollEvents` call, since each call starts a new list.
void Window::AddEvent(std::vector<InputEvent>& events, InputEvent input) {
    if (input.kind == InputEvent::Kind::Text && !events.empty() &&
        events.back().kind == InputEvent::Kind::Text)
        events.back().text += input.text;
    else
        events.push_back(std::move(input));
}

std::optional<KeyChord> Window::KeyNamed(std::string_view name) {
    // Modifiers are peeled off from the left: "Ctrl+Shift+A" sets `control`, then `shift`, and
    // leaves "A". In "Keypad +" the plus is the last character, so the loop stops and the whole
    // name is looked up.
    KeyChord chord;
    // A '+' at the very end is the key of '+' itself, not a modifier's mark.
    for (std::size_t plus; (plus = name.find('+')) != std::string_view::npos && plus + 1 < name.size();) {
        const std::string_view modifier = name.substr(0, plus);
        if (EqualsIgnoringCase(modifier, "Shift"))
            chord.shift = true;
        else if (EqualsIgnoringCase(modifier, "Ctrl") || EqualsIgnoringCase(modifier, "Control"))
            chord.control = true;
        else if (EqualsIgnoringCase(modifier, "Alt"))
            chord.alt = true;
        else
            return std::nullopt;
        name.remove_prefix(plus + 1);
    }
    if (name.empty())
        return std::nullopt;
    // SDL calls this key "Return". The copy also gives the C function the terminating zero that a
    // `string_view` may lack.
    const std::string key = EqualsIgnoringCase(name, "Enter") ? "Return" : std::string(name);
    // A table lookup in SDL: it needs no SDL_Init.
    const SDL_Scancode scancode = SDL_GetScancodeFromName(key.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN)
        return std::nullopt;
    chord.physicalKey = static_cast<int>(scancode);
    return chord;
}

// Builds the events directly, without SDL's queue or a window. Shift+A gives a Key event with
// `shift` set and then a Text event "A".
std::vector<InputEvent> Window::KeyEvents(const KeyChord& chord) {
    std::vector<InputEvent> events(1);
    // This reference points into the vector and is invalid once `push_back` makes it grow, so the
    // Key event must be complete before the text is added.
    InputEvent& down = events.front();
    down.kind = InputEvent::Kind::Key;
    down.key = KeyOf(UsKeycodeOf(static_cast<SDL_Scancode>(chord.physicalKey)));
    down.physicalKey = chord.physicalKey;
    down.control = chord.control;
    down.shift = chord.shift;
    down.alt = chord.alt;
    if (std::string text = UsTextOf(chord); !text.empty()) {
        InputEvent typed;
        typed.kind = InputEvent::Kind::Text;
        typed.text = std::move(text);
        events.push_back(std::move(typed));
    }
    return events;
}

// Sends the chord through SDL's own queue, so that it comes out of `PollEvents` by the same path
// as a real key press: key down, text, key up.
void Window::PushKey(const KeyChord& chord) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.windowID = SDL_GetWindowID(_sdl->window);
    event.key.state = SDL_PRESSED;
    event.key.keysym.scancode = static_cast<SDL_Scancode>(chord.physicalKey);
    event.key.keysym.sym = UsKeycodeOf(event.key.keysym.scancode);
    // A chord does not say which side a modifier is on, so the left one is used; `PollEvents`
    // tests masks that cover both sides.
    event.key.keysym.mod = static_cast<Uint16>(
        (chord.shift ? KMOD_LSHIFT : 0) | (chord.control ? KMOD_LCTRL : 0) | (chord.alt ? KMOD_LALT : 0));
    SDL_PushEvent(&event);
    // Text is added only while text input is on, as with a real keyboard.
    if (const std::string text = UsTextOf(chord); !text.empty() && SDL_IsTextInputActive()) {
        SDL_Event typed{};
        typed.type = SDL_TEXTINPUT;
        typed.text.windowID = event.key.windowID;
        SDL_strlcpy(typed.text.text, text.c_str(), sizeof(typed.text.text));
        SDL_PushEvent(&typed);
    }
    event.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    SDL_PushEvent(&event);
}

// Returns 0 when the rate is not known, which is also SDL's own value for an unspecified rate, so
// callers must not divide by the result unchecked.
int Window::RefreshRate() const {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(_sdl->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0)
        return 0;
    return std::max(mode.refresh_rate, 0);
}

void Window::Swap() {
    SDL_GL_SwapWindow(_sdl->window);
}

bool Window::Visible() const {
    // With an offscreen driver the window counts as visible whatever its flags say.
    return _drawsOffscreen ||
           (SDL_GetWindowFlags(_sdl->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) == 0;
}

// The clock's starting point is arbitrary, so only differences between two readings mean anything.
// It does not jump when the system time is changed.
double Window::Seconds() {
    using Clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// Zero and negative times return at once, so a caller can pass the time left until a deadline that
// may have gone by.
void Window::Sleep(double seconds) {
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void Window::SetIcon(const std::vector<std::uint8_t>& premultipliedRgba, glm::ivec2 size) {
    // Pixels that do not match the size leave the icon as it was; four bytes a pixel are needed.
    if (size.x <= 0 || size.y <= 0 ||
        premultipliedRgba.size() != static_cast<std::size_t>(size.x * size.y * 4))
        return;
    // SDL takes straight alpha.
    std::vector<std::uint8_t> straight(premultipliedRgba);
    for (std::size_t i = 0; i < straight.size(); i += 4) {
        // Undoes the multiplication by alpha, with rounding: 64 at alpha 128 gives (16320 + 64) /
        // 128 = 128. The cap at 255 catches a colour larger than its alpha. At alpha 0 the colour
        // is left alone, which avoids dividing by zero.
        const unsigned alpha = straight[i + 3];
        for (std::size_t c = 0; c < 3 && alpha > 0; ++c)
            straight[i + c] =
                static_cast<std::uint8_t>(std::min(255u, (straight[i + c] * 255u + alpha / 2) / alpha));
    }
    // The surface uses the memory of `straight` without copying it, so the vector must outlive the
    // surface. SDL makes its own copy for the icon, and both can go when the function ends.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(straight.data(), size.x, size.y, 32, size.x * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return;
    SDL_SetWindowIcon(_sdl->window, surface);
    SDL_FreeSurface(surface);
}

void Window::SetFullscreen(bool fullscreen) {
    // Without this check a second call with true would store the fullscreen size as the windowed
    // one.
    if (fullscreen == Fullscreen())
        return;
    // Has to be read before the switch, while the window still has its own place. The size comes
    // from `Size` because `Placement` gives it in points and `_windowed` holds window units.
    if (fullscreen)
        _windowed = {Placement().position, Size()};
    SDL_SetWindowFullscreen(_sdl->window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back where and as large as it was: not every driver puts it back by itself.
    if (!fullscreen) {
        SDL_SetWindowSize(_sdl->window, _windowed.size.x, _windowed.size.y);
        SDL_SetWindowPosition(_sdl->window, _windowed.position.x, _windowed.position.y);
    }
}

bool Window::Fullscreen() const {
    // `SDL_WINDOW_FULLSCREEN_DESKTOP` consists of more than one bit, so the masked flags are
    // compared with the whole value and not just with zero.
    return (SDL_GetWindowFlags(_sdl->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// While the window is fullscreen this gives the place it will return to, so a placement saved then
// is still that of a window.
WindowPlacement Window::Placement() const {
    WindowPlacement placement = _windowed;
    if (!Fullscreen()) {
        SDL_GetWindowPosition(_sdl->window, &placement.position.x, &placement.position.y);
        placement.size = Size();
    }
    // The reverse of the scaling in the constructor: 810 by 1440 at 1.5 is stored as 540 by 960,
    // and so reopens at a fitting size on a display of another density. The position stays in
    // desktop coordinates.
    placement.size = glm::ivec2(glm::round(glm::vec2(placement.size) / _pointScale));
    return placement;
}

void Window::SetCursor(Cursor cursor) {
    if (cursor == _cursor)
        return;
    _cursor = cursor;
    // The values of `Cursor` index the three slots in `Sdl`, so a further kind needs a longer
    // array as well as a case below.
    const auto index = static_cast<std::size_t>(cursor);
    if (!_sdl->cursors[index])
        _sdl->cursors[index] = SDL_CreateSystemCursor(cursor == Cursor::Hand    ? SDL_SYSTEM_CURSOR_HAND
                                                      : cursor == Cursor::IBeam ? SDL_SYSTEM_CURSOR_IBEAM
                                                                                : SDL_SYSTEM_CURSOR_ARROW);
    // If the system has no such cursor the one on show stays, and making it is tried again the
    // next time this kind is asked for.
    if (_sdl->cursors[index])
        SDL_SetCursor(_sdl->cursors[index]);
}

// `area` holds x, y, width and height in window units. It tells the input method where the text
// field is, so that its own windows can be placed beside it.
void Window::StartTextInput(const glm::vec4& area) {
    SDL_Rect rect{static_cast<int>(area.x), static_cast<int>(area.y), static_cast<int>(area.z),
                  static_cast<int>(area.w)};
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
    _textInputStarted = true;
}

void Window::StopTextInput() {
    // Records whether a text field asked for input. SDL's own state can differ, since the lines
    // below may leave its text input on.
    _textInputStarted = false;
    SDL_StopTextInput();
    // With a physical keyboard typed letters press the game's keys: text input stays on, restarted so
    // that the input method forgets its composition.
    if (!SDL_HasScreenKeyboardSupport())
        SDL_StartTextInput();
}

// Plays on all open controllers, and a failure on one without motors is ignored. The `max` keeps a
// negative duration from turning into a huge unsigned one.
void Window::Rumble(float low, float high, int milliseconds) {
    for (SDL_GameController* controller : _sdl->controllers)
        SDL_GameControllerRumble(controller, MotorStrength(low), MotorStrength(high),
                                 static_cast<Uint32>(std::max(milliseconds, 0)));
}

// The returned function keeps a reference to `window`, so it must not be called after the window
// is destroyed. Impacts other than Heavy share the short, weak rumble.
Haptics::Backend ControllerRumble(Window& window) {
    return [&window](HapticImpact impact) {
        if (impact == HapticImpact::Heavy)
            window.Rumble(0.9f, 1.0f, 220);
        else
            window.Rumble(0.2f, 0.35f, 60);
    };
}

}  // namespace engine
