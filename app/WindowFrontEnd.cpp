#include "app/WindowFrontEnd.h"

#include <array>
#include <cstdio>
#include <limits>
#include <utility>

#include "app/OutputGuard.h"
#include "app/SceneLoading.h"
#include "engine/core/Excerpt.h"
#include "engine/core/FramePacer.h"
#include "engine/core/Log.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Picture.h"
#include "engine/platform/Text.h"
#include "engine/render/Png.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Pointer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "game/managers/GameSettings.h"
#include "game/managers/SaveManager.h"
#include "game/scene/GameScene.h"

namespace app {
namespace {

/// The window's class, which is the desktop entry's id: docks tie the window to its entry by it.
constexpr const char* WINDOW_CLASS = "com.tarvel.WordDuel";
/// F11 (its USB HID usage id), which with Alt+Enter fills the display or goes back to the window.
constexpr int FULLSCREEN_KEY = 68;
/// The game's icon below the content folder, and the size it is drawn at for the window.
constexpr const char* ICON_FILE = "/Icons/WordDuel.svg";
constexpr int ICON_PIXELS = 256;

/// Gives the window the game's icon; a picture that cannot be read leaves SDL's own, with a line.
void ShowIcon(engine::Window& window) {
    try {
        const auto picture = engine::Picture::Open(tarvel::SceneSetup::ContentRoot() + ICON_FILE);
        const engine::Bitmap icon = picture->Render({ICON_PIXELS, ICON_PIXELS});
        window.SetIcon(icon.pixels, icon.size);
    } catch (const engine::PictureError& error) {
        engine::Log::Error(std::string("The window has no icon: ") + error.what());
    }
}

/// The refresh rate assumed when the display does not say.
constexpr int DEFAULT_REFRESH_RATE = 60;

}  // namespace

WindowGame::Rumble::Rumble(engine::Window& window) {
    engine::Haptics::SetBackend(engine::ControllerRumble(window));
}

WindowGame::Rumble::~Rumble() {
    engine::Haptics::SetBackend({});
}

WindowGame::WindowGame(const tarvel::SceneSetup::SceneContent& content, engine::Window& window)
    : ScriptedGame(FRAME_STEP),
      _window(window),
      _font(engine::Font::FindFile(engine::Font::REGULAR_PATTERN)),
      _boldFont(engine::Font::FindFile(engine::Font::BOLD_PATTERN)),
      _renderer(_font, _boldFont),
      _rumble(window),
      _session(content) {
    _renderer.SetContentRoot(tarvel::SceneSetup::ContentRoot());
    _mixer.Install();
    _renderer.SetDrawableKeeps(window.KeepsFrames());
}

WindowGame::~WindowGame() = default;

engine::render::CanvasFit WindowGame::Fit() const {
    return engine::render::CanvasFit::Of(engine::ui::Canvas::DEFAULT_SIZE, glm::vec2(_window.Size()));
}

void WindowGame::Handle(const engine::InputEvent& event) {
    using Kind = engine::InputEvent::Kind;
    switch (event.kind) {
        case Kind::Quit:
            _closed = true;
            break;
        case Kind::Press:
            // One pointer at a time: a second finger while one is down does nothing.
            if (_pointerDown)
                break;
            if (const auto point = Fit().ToCanvas(event.point)) {
                _pointerDown = true;
                _pointer = event.pointer;
                _session.ShowFocusRing(false);
                engine::ui::Pointer::Down(_session.Scene(), *point);
            }
            break;
        case Kind::Move:
            if (_pointerDown && event.pointer == _pointer)
                engine::ui::Pointer::Move(_session.Scene(), CanvasPoint(event.point));
            break;
        case Kind::Release:
            if (_pointerDown && event.pointer == _pointer) {
                _pointerDown = false;
                // The focus follows a click, so that keys go on from the widget clicked.
                if (engine::ui::Selectable* clicked =
                        engine::ui::Pointer::Up(_session.Scene(), CanvasPoint(event.point)).widget)
                    engine::ui::Focus::Set(clicked);
            }
            break;
        case Kind::Hover:
            FollowHover(event.point);
            break;
        case Kind::Key:
            if ((event.physicalKey == FULLSCREEN_KEY || (event.key == engine::Key::Enter && event.alt)) &&
                !event.control && !event.shift) {
                if (!event.repeat)
                    ToggleFullscreen();
                break;
            }
            [[fallthrough]];
        case Kind::Text:
        case Kind::Composition:
            _keys.Handle(event);
            break;
        case Kind::Pad:
            _controller.Handle(event);
            break;
        case Kind::FocusLost:
            if (_pausesOnFocusLoss)
                _session.Pause();
            break;
    }
}

void WindowGame::ToggleFullscreen() {
    const bool fullscreen = !_window.Fullscreen();
    if (_settings)
        tarvel::Managers::GameSettings::SaveFullscreen(*_settings, fullscreen);
    else
        _window.SetFullscreen(fullscreen);
    FollowFullscreenSetting();
}

void WindowGame::FollowFullscreenSetting() {
    if (!_settings)
        return;
    const bool wanted = tarvel::Managers::GameSettings::Fullscreen(*_settings);
    if (wanted == _fullscreenShown && wanted == _window.Fullscreen())
        return;
    // Only a change of the setting moves the window: one the window manager made stays.
    if (wanted != _fullscreenShown)
        _window.SetFullscreen(wanted);
    _fullscreenShown = wanted;
}

void WindowGame::FollowHover(glm::vec2 windowPoint) {
    engine::Cursor cursor = engine::Cursor::Arrow;
    if (const auto point = Fit().ToCanvas(windowPoint)) {
        engine::ui::Selectable* widget = engine::ui::Pointer::Under(_session.Scene(), *point).widget;
        if (dynamic_cast<engine::ui::InputField*>(widget))
            cursor = engine::Cursor::IBeam;
        else if (widget)
            cursor = engine::Cursor::Hand;
    }
    _window.SetCursor(cursor);
}

bool WindowGame::Key(const engine::KeyChord& chord) {
    _window.PushKey(chord);
    for (const engine::InputEvent& event : _window.PollEvents()) Handle(event);
    return !_closed && !_session.QuitAsked();
}

glm::vec2 WindowGame::CanvasPoint(glm::vec2 windowPoint) const {
    // Off the canvas too: a finger let go on a bar lets go of what it held, without a click.
    const engine::render::CanvasFit fit = Fit();
    return fit.scale > 0 ? (windowPoint - fit.origin) / fit.scale : glm::vec2(-1.0f);
}

void WindowGame::FollowFocus() {
    engine::ui::InputField* field = engine::ui::InputField::Focused();
    const auto* rect = field ? field->GetComponent<engine::ui::RectTransform>() : nullptr;
    if (!rect) {
        // No field, or the one that had the focus went away with it.
        if (_window.TextInputStarted())
            _window.StopTextInput();
        _typingInto = nullptr;
        return;
    }
    if (field == _typingInto.Get() && _window.TextInputStarted())
        return;
    _typingInto = field;
    const engine::ui::Rect area = engine::ui::CanvasTransformOf(field->Owner()).Bounds(rect->WorldRect());
    const engine::render::CanvasFit fit = Fit();
    _window.StartTextInput({fit.ToWindow(area.min), area.Size() * fit.scale});
}

bool WindowGame::Frame(float seconds) {
    for (const engine::InputEvent& event : _window.PollEvents()) Handle(event);
    if (_closed || _session.QuitAsked())
        return false;
    FollowFullscreenSetting();
    // Code that fits the view to the screen (the camera's size) reads it during the step.
    engine::render::Screen::SetSize(_window.DrawableSize());
    _controller.Update(seconds);
    _session.Step(seconds);
    FollowFocus();
    // Nobody sees a minimised or hidden window: drawing it would only cost, and nobody wants to
    // hear it either.
    const bool visible = _window.Visible();
    engine::audio::Audio::SetPaused(!visible || _session.Paused());
    if (visible) {
        Draw();
        _window.Swap();
    }
    // After the frame is shown: the first loads the sound, later ones fade and duck.
    engine::audio::Audio::Update(seconds);
    return true;
}

bool WindowGame::Frame() {
    if (!Frame(FRAME_STEP))
        return false;
    if (_mixer.IsHeard()) {
        // On an absolute schedule from the first heard frame: a late frame is made up by the next.
        const double now = engine::Window::Seconds();
        if (_scriptClock == 0)
            _scriptClock = now;
        _scriptClock += FRAME_STEP;
        if (_scriptClock > now)
            engine::Window::Sleep(_scriptClock - now);
    }
    return true;
}

void WindowGame::Draw() {
    const glm::ivec2 size = _window.DrawableSize();
    _renderer.Compose(_session.Scene(), _scenePass, size);
}

std::vector<std::uint8_t> WindowGame::Screenshot() {
    Draw();
    return engine::render::UiRenderer::ReadPixels(_window.DrawableSize());
}

void WindowGame::Shot(const std::string& path) {
    // Checked when the script was read, and again now: the folders may have changed since.
    if (const std::string why = RecordFileRefusal(path); !why.empty())
        throw ScriptError("shot " + engine::Excerpt(path) + ": " + why);
    try {
        engine::render::WritePng(path, Screenshot(), _window.DrawableSize());
    } catch (const engine::render::RenderError& error) {
        throw ScriptError(error.what());
    }
}

void WindowGame::Play() {
    PlayFor(std::numeric_limits<double>::infinity());
}

bool WindowGame::PlayFor(double seconds) {
    // No frame starts sooner than a refresh period after the last one: a swap that waits for the
    // display keeps to that by itself, and one that returns at once (no vsync, a driver that ignores
    // it, a minimised window that draws nothing) would otherwise spin the CPU on frames nobody sees.
    const int rate = _window.RefreshRate();
    engine::FramePacer pacer(1.0 / (rate > 0 ? rate : DEFAULT_REFRESH_RATE));
    const double end = engine::Window::Seconds() + seconds;
    for (;;) {
        for (double wait; (wait = pacer.WaitAt(engine::Window::Seconds())) > 0;) engine::Window::Sleep(wait);
        const double start = engine::Window::Seconds();
        if (!Frame(static_cast<float>(pacer.Start(start))))
            return false;
        if (start >= end)
            return true;
    }
}

int RunWindowGame(const GlobalOptions& options, const std::vector<ScriptAction>* script,
                  const std::string& scriptName) {
    // A second window on the same folder would overwrite the first one's progress with its own.
    if (const std::string busy = HoldDataFolder(std::chrono::milliseconds(0)); !busy.empty()) {
        engine::Window::ShowErrorBox("Word Duel", busy);
        return 1;
    }
    const auto content = LoadContentOrExplain(options);
    if (!content)
        return content.ExitStatus();
    engine::Log::UseErrorConsole();
    try {
        RunSound sound(options);
        using tarvel::Managers::GameSettings;
        engine::WindowOptions opening;
        opening.windowClass = WINDOW_CLASS;
        opening.placement = GameSettings::WindowPlacement(sound.Settings());
        opening.fullscreen = GameSettings::Fullscreen(sound.Settings());
        engine::Window window(opening);
        ShowIcon(window);
        const engine::WindowPlacement opened = window.Placement();
        WindowGame game(*content, window);
        game.SetSound(&sound);
        game.SetPausesOnFocusLoss(!script);
        game.Session().SetDebugTools(options.debug);
        game.Session().SetCategoryShown(options.showCategory ||
                                        tarvel::Managers::GameSettings::CategoryShown(sound.Settings()));
        game.Session().SetTypeAhead(tarvel::Managers::GameSettings::TypeAhead(sound.Settings()));
        if (script) {
            game.Run(*script, scriptName);
        } else {
            game.Play();
        }
        // Where the player left it, to open there next time; a window nobody moved writes nothing.
        if (const engine::WindowPlacement placement = window.Placement(); placement != opened)
            GameSettings::SaveWindowPlacement(sound.Settings(), placement);
    } catch (const ScriptError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    } catch (const engine::WindowError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    } catch (const engine::FontError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    } catch (const engine::render::RenderError& error) {
        std::fprintf(stderr, "word-duel: %s\n", error.what());
        return 1;
    }
    const int code = LastSaveOutcome();
    // A player who started the game from the desktop has no terminal to read the line in.
    if (code != 0 && !script)
        engine::Window::ShowErrorBox("Word Duel",
                                     tarvel::Managers::SaveManager::Existing()->LastSaveNotice() +
                                         ". What you did since the last save that went "
                                         "through is not on disk.");
    return code;
}

}  // namespace app
