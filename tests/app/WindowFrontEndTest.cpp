// The window front end end to end, on SDL's offscreen driver (Mesa's software renderer): the menu
// is drawn, a click on Play starts a battle whose keyboard shows under its blocker, the physical
// keyboard presses a key, Escape pauses the battle and resumes it, and closing the window stops the
// frames. Escape on the menu asks before it quits; a controller's Start pauses and resumes, and the
// window losing the focus pauses the player's game but never a scripted one. The pointer's look
// follows what it hovers over: a hand on a button, an I-beam on a text field. A
// held button shows darker and smaller and clicks when let go over it; text fields take typed text,
// an input method's composition, Backspace, Enter and Escape, and keep typed letters off the game's
// keys; sliders follow a dragging pointer. Pixels are read back from what the UI pass drew.

#include <gtest/gtest.h>

#include <memory>

#include "app/WindowFrontEnd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Focus.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using engine::InputEvent;
using Screen = tarvel::SceneSetup::GameSession::Screen;

/// A colour as 8-bit channels.
struct Rgb {
    int r, g, b;
};

class WindowFrontEndTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window = &testing_support::OffscreenWindow();
        content = tarvel::SceneSetup::LoadSceneContent({});
        game = std::make_unique<app::WindowGame>(*content, *window);
        haptics.Install();
    }
    void TearDown() override {
        game.reset();
        GameFixture::TearDown();
    }

    void Frames(double seconds) {
        constexpr float kStep = 0.05f;
        for (double t = 0; t < seconds - 1e-6; t += kStep) ASSERT_TRUE(game->Frame(kStep));
    }
    /// The colour drawn at a canvas point.
    Rgb PixelAt(glm::vec2 canvasPoint) {
        const glm::ivec2 size = window->DrawableSize();
        const auto fit = engine::render::CanvasFit::Of(engine::ui::Canvas::DEFAULT_SIZE, glm::vec2(size));
        const glm::ivec2 at = glm::ivec2(fit.ToWindow(canvasPoint));
        const std::vector<std::uint8_t> pixels = game->Screenshot();
        const std::size_t index = (static_cast<std::size_t>(at.y) * size.x + at.x) * 4;
        return {pixels.at(index), pixels.at(index + 1), pixels.at(index + 2)};
    }
    glm::vec2 CenterOf(const engine::Object* object) {
        EXPECT_NE(object, nullptr);
        return object ? object->GetComponent<engine::ui::RectTransform>()->WorldRect().Center()
                      : glm::vec2(0);
    }
    glm::vec2 CenterOf(const std::string& name) { return CenterOf(game->Session().Scene().Find(name)); }
    glm::vec2 CenterOfKey(char16_t letter) { return CenterOf(game->Session().KeyFor(letter)); }
    /// The left button going down, moving or up at a canvas point, as the window reports it: in
    /// window points.
    void Pointer(InputEvent::Kind kind, glm::vec2 canvasPoint) {
        InputEvent event;
        event.kind = kind;
        event.point = game->Fit().ToWindow(canvasPoint);
        game->Handle(event);
    }
    void ClickAt(glm::vec2 canvasPoint) {
        Pointer(InputEvent::Kind::Press, canvasPoint);
        Pointer(InputEvent::Kind::Release, canvasPoint);
    }
    void TypeOnKey(const std::string& text, int physicalKey) {
        InputEvent down;
        down.kind = InputEvent::Kind::Key;
        down.physicalKey = physicalKey;
        game->Handle(down);
        InputEvent typed;
        typed.kind = InputEvent::Kind::Text;
        typed.text = text;
        game->Handle(typed);
    }
    /// A game controller's Start going down and up.
    void PressStart() {
        for (const bool down : {true, false}) {
            InputEvent start;
            start.kind = InputEvent::Kind::Pad;
            start.button = engine::PadButton::Start;
            start.down = down;
            game->Handle(start);
        }
    }
    void PressKey(engine::Key key) {
        InputEvent down;
        down.kind = InputEvent::Kind::Key;
        down.key = key;
        game->Handle(down);
    }
    void Typed(InputEvent::Kind kind, const std::string& text) {
        InputEvent typed;
        typed.kind = kind;
        typed.text = text;
        game->Handle(typed);
    }
    /// A widget of the test's own on top of everything on the canvas.
    engine::Object& AddOnTop(const std::string& name, glm::vec2 min, glm::vec2 size) {
        engine::Scene& scene = game->Session().Scene();
        engine::Object& object = scene.CreateObject(name, scene.Find("Canvas"));
        object.AddComponent<engine::ui::RectTransform>().Place({0, 0}, size, min);
        object.AddComponent<engine::ui::Image>().SetColor({1, 1, 1, 1});
        return object;
    }
    engine::ui::InputField& AddField() {
        engine::Object& object = AddOnTop("NameField", {140, 1000}, {800, 120});
        auto& field = object.AddComponent<engine::ui::InputField>();
        engine::Object& labelObject = game->Session().Scene().CreateObject("Text", &object);
        labelObject.AddComponent<engine::ui::RectTransform>().Stretch(10);
        auto& label = labelObject.AddComponent<engine::ui::Text>();
        label.SetColor({0, 0, 0, 1});
        field.SetTextComponent(label);
        field.onSubmit += [this](const std::u16string& text) { submitted.push_back(text); };
        return field;
    }
    engine::ui::Text& LabelOf(engine::ui::InputField& field) { return *field.TextComponent(); }

    engine::Window* window = nullptr;
    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::WindowGame> game;
    std::vector<std::u16string> submitted;
};

void ExpectColor(Rgb actual, Rgb expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 4) << what;
    EXPECT_NEAR(actual.g, expected.g, 4) << what;
    EXPECT_NEAR(actual.b, expected.b, 4) << what;
}

// The scene's colours as the UI pass draws them.
constexpr Rgb kAccent{255, 189, 51};            // primary buttons
constexpr Rgb kKey{255, 253, 247};              // a key, unpressed
constexpr Rgb kKeyUnderBlocker{166, 168, 172};  // the same under the blocker's dim
// Points of a button and of a key that their labels leave clear.
constexpr glm::vec2 kBesideLabel{250, 0};
constexpr glm::vec2 kUnderLetter{0, 48};

TEST_F(WindowFrontEndTest, ThePointerIsAHandOverAButtonAnIBeamOverAFieldAndAnArrowElsewhere) {
    Frames(0.5);
    engine::ui::InputField& field = AddField();
    AddOnTop("Plain", {0, 0}, {120, 80});  // a picture that takes no touch, in a corner
    Frames(0.05);
    const struct {
        const char* over;
        glm::vec2 point;
        engine::Cursor cursor;
    } cases[] = {
        {"Play", CenterOf("PlayButton"), engine::Cursor::Hand},
        {"the field", CenterOf(&field.Owner()), engine::Cursor::IBeam},
        {"a picture", CenterOf("Plain"), engine::Cursor::Arrow},
        {"Play again", CenterOf("PlayButton"), engine::Cursor::Hand},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        Pointer(InputEvent::Kind::Hover, c.point);
        EXPECT_EQ(window->CurrentCursor(), c.cursor);
    }
    EXPECT_FALSE(field.IsFocused()) << "hovering takes no focus and presses nothing";
}

TEST_F(WindowFrontEndTest, MenuClickKeyboardEscapeAndClose) {
    Frames(0.2);
    ExpectColor(PixelAt(CenterOf("PlayButton") + kBesideLabel), kAccent, "the Play button");
    // The title's glyphs are ink, somewhere along its middle row.
    const glm::vec2 title = CenterOf("Title");
    int inkPixels = 0;
    for (float x = title.x - 300; x <= title.x + 300; x += 4) {
        const Rgb pixel = PixelAt({x, title.y});
        inkPixels += pixel.r < 80 && pixel.g < 80 && pixel.b < 80;
    }
    EXPECT_GT(inkPixels, 10);

    ClickAt(CenterOf("PlayButton"));
    Frames(3.0);  // the screens move at 1.5 s; the keys stay blocked until 6.5 s
    ASSERT_FALSE(Lines("trigger", "toGame").empty());
    ExpectColor(PixelAt(CenterOfKey(u'c') + kUnderLetter), kKeyUnderBlocker, "a blocked key");
    Frames(4.0);
    ExpectColor(PixelAt(CenterOfKey(u'c') + kUnderLetter), kKey, "a pressable key");

    TypeOnKey("C", 6);  // the key of C, with Shift
    const auto judged = Lines("judge");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0]["letter"], "c");
    EXPECT_EQ(judged[0]["side"], "Player");

    Frames(0.5);
    PressKey(engine::Key::Escape);
    Frames(1.0);
    EXPECT_EQ(game->Session().Showing(), Screen::Pause);
    EXPECT_EQ(Lines("pause").size(), 1u);
    EXPECT_TRUE(Lines("event", "OnGoToMenuInLevel").empty()) << "Escape pauses, it does not leave";
    ExpectColor(PixelAt(CenterOf("ResumeButton") + kBesideLabel), kAccent, "the Resume button");
    PressKey(engine::Key::Escape);
    Frames(0.5);
    EXPECT_EQ(game->Session().Showing(), Screen::Battle);
    EXPECT_EQ(Lines("resume").size(), 1u);

    InputEvent close;
    close.kind = InputEvent::Kind::Quit;
    game->Handle(close);
    EXPECT_FALSE(game->Frame(0.05f));
}

TEST_F(WindowFrontEndTest, EscapeOnTheMenuAsksBeforeItQuitsAndAHeldEscapeDoesNothingMore) {
    Frames(0.2);
    PressKey(engine::Key::Escape);
    Frames(0.5);
    ASSERT_EQ(game->Session().Showing(), Screen::Confirm);
    InputEvent held;
    held.kind = InputEvent::Kind::Key;
    held.key = engine::Key::Escape;
    held.repeat = true;
    game->Handle(held);
    EXPECT_TRUE(game->Frame(0.05f));
    EXPECT_EQ(game->Session().Showing(), Screen::Confirm) << "a held key neither cancels nor quits";

    PressKey(engine::Key::Escape);  // Escape on the question takes it back
    Frames(0.5);
    ASSERT_EQ(game->Session().Showing(), Screen::Menu);
    PressKey(engine::Key::Escape);
    Frames(0.5);
    ClickAt(CenterOf("ConfirmButton"));
    EXPECT_FALSE(game->Frame(0.05f)) << "yes to quitting closes the game";
}

TEST_F(WindowFrontEndTest, AControllersStartPausesAndResumesAndALostFocusPausesOnlyThePlayersGame) {
    Frames(0.2);
    PressStart();
    Frames(0.1);
    EXPECT_EQ(game->Session().Showing(), Screen::Menu) << "the menu has no time to stop";
    ClickAt(CenterOf("PlayButton"));
    Frames(7.0);
    PressStart();
    Frames(0.5);
    ASSERT_EQ(game->Session().Showing(), Screen::Pause);
    PressStart();
    Frames(0.5);
    ASSERT_EQ(game->Session().Showing(), Screen::Battle);

    InputEvent lost;
    lost.kind = InputEvent::Kind::FocusLost;
    game->Handle(lost);
    Frames(0.1);
    EXPECT_EQ(game->Session().Showing(), Screen::Battle)
        << "a scripted or tested game never pauses by itself";
    game->SetPausesOnFocusLoss(true);
    game->Handle(lost);
    Frames(0.1);
    EXPECT_EQ(game->Session().Showing(), Screen::Pause);
}

TEST_F(WindowFrontEndTest, HeldButtonShowsDarkerAndSmallerAndClicksWhenLetGoOverIt) {
    Frames(0.2);
    const glm::vec2 play = CenterOf("PlayButton");
    const engine::ui::Rect rect =
        game->Session().Scene().Find("PlayButton")->GetComponent<engine::ui::RectTransform>()->WorldRect();
    const glm::vec2 nearEdge{rect.min.x + 4, play.y};  // inside the button, outside its held size
    ExpectColor(PixelAt(nearEdge), kAccent, "the button's edge");

    Pointer(InputEvent::Kind::Press, play);
    Frames(0.1);
    ExpectColor(PixelAt(play + kBesideLabel), {217, 161, 43}, "the held button, darker");
    const Rgb edge = PixelAt(nearEdge);
    EXPECT_FALSE(std::abs(edge.r - kAccent.r) <= 4 && std::abs(edge.g - kAccent.g) <= 4) << "and smaller";
    EXPECT_TRUE(EventNames().empty()) << "nothing clicks on the way down";

    // Off the button and back: still held; let go over it: the click.
    Pointer(InputEvent::Kind::Move, {540, 100});
    Pointer(InputEvent::Kind::Move, play);
    Pointer(InputEvent::Kind::Release, play);
    Frames(0.1);
    EXPECT_FALSE(EventNames().empty());
    ExpectColor(PixelAt(play + kBesideLabel), kAccent, "the button let go");
}

TEST_F(WindowFrontEndTest, ButtonLetGoElsewhereIsNotClicked) {
    Frames(0.2);
    Pointer(InputEvent::Kind::Press, CenterOf("PlayButton"));
    Pointer(InputEvent::Kind::Move, {540, 100});
    Pointer(InputEvent::Kind::Release, {540, 100});
    // A second finger while one is down does nothing either.
    Pointer(InputEvent::Kind::Press, {540, 100});
    InputEvent second;
    second.kind = InputEvent::Kind::Press;
    second.pointer = 7;
    second.point = game->Fit().ToWindow(CenterOf("PlayButton"));
    game->Handle(second);
    second.kind = InputEvent::Kind::Release;
    game->Handle(second);
    Pointer(InputEvent::Kind::Release, {540, 100});
    Frames(2.0);
    EXPECT_TRUE(EventNames().empty());
    EXPECT_TRUE(Lines("trigger", "toGame").empty());
}

TEST_F(WindowFrontEndTest, TextFieldTakesTypingCompositionBackspaceAndEnter) {
    Frames(0.2);
    engine::ui::InputField& field = AddField();
    ClickAt(CenterOf("NameField"));
    ASSERT_TRUE(field.IsFocused());
    Frames(0.1);
    EXPECT_TRUE(window->TextInputStarted()) << "the window's text input follows the focus";

    Typed(InputEvent::Kind::Text, "Ив");
    Typed(InputEvent::Kind::Composition, "ан");
    EXPECT_EQ(field.GetText(), u"Ив");
    EXPECT_EQ(LabelOf(field).GetText(), u"Иван") << "the composition shows in the field";
    PressKey(engine::Key::Backspace);  // the input method's own: it edits the composition
    EXPECT_EQ(field.GetText(), u"Ив");
    Typed(InputEvent::Kind::Composition, "");
    Typed(InputEvent::Kind::Text, "ан");
    EXPECT_EQ(field.GetText(), u"Иван");
    PressKey(engine::Key::Backspace);
    EXPECT_EQ(field.GetText(), u"Ива");
    EXPECT_EQ(LabelOf(field).GetText(), u"Ива");
    Frames(0.1);
    // Some of the label's pixels are ink now.
    const glm::vec2 at = CenterOf("NameField");
    int ink = 0;
    for (float x = at.x - 380; x <= at.x + 380; x += 3) ink += PixelAt({x, at.y}).r < 100;
    EXPECT_GT(ink, 3);

    PressKey(engine::Key::Enter);
    EXPECT_EQ(submitted, (std::vector<std::u16string>{u"Ива"}));
    EXPECT_FALSE(field.IsFocused());
    Frames(0.1);
    EXPECT_FALSE(window->TextInputStarted());

    // A click elsewhere takes the focus away too.
    ClickAt(CenterOf("NameField"));
    ClickAt({540, 100});
    EXPECT_FALSE(field.IsFocused());

    // A focused field that goes away takes the window's text input with it.
    ClickAt(CenterOf("NameField"));
    Frames(0.1);
    ASSERT_TRUE(window->TextInputStarted());
    game->Session().Scene().DestroyImmediate(field.Owner());
    Frames(0.1);
    EXPECT_FALSE(window->TextInputStarted());
}

TEST_F(WindowFrontEndTest, KeysTypedIntoAFieldPressNoKeyAndEscapeLeavesTheFieldFirst) {
    Frames(0.2);
    ClickAt(CenterOf("PlayButton"));
    Frames(7.0);  // on the battle screen, the keys pressable
    engine::ui::InputField& field = AddField();
    ClickAt(CenterOf("NameField"));
    ASSERT_TRUE(field.IsFocused());
    TypeOnKey("c", 6);
    EXPECT_EQ(field.GetText(), u"c");
    EXPECT_TRUE(Lines("judge").empty()) << "the on-screen key of c is not pressed";

    PressKey(engine::Key::Escape);
    EXPECT_FALSE(field.IsFocused());
    Frames(0.5);
    EXPECT_TRUE(Lines("event", "OnGoToMenuInLevel").empty()) << "Escape left only the field";
    TypeOnKey("c", 6);
    EXPECT_EQ(Lines("judge").size(), 1u) << "without the focus the letter presses its key";
}

TEST_F(WindowFrontEndTest, KeysShowTheFocusRingAndAPointerHidesIt) {
    Frames(0.2);
    const engine::ui::Rect button = game->Session()
                                        .Scene()
                                        .Find("CharactersButton")
                                        ->GetComponent<engine::ui::RectTransform>()
                                        ->WorldRect();
    // In the ring's outer band, left of the button, half way down: the sheet's white until then.
    const glm::vec2 band{button.min.x - 1.5f * engine::ui::FocusRing::WIDTH, button.Center().y};
    const Rgb sheet = PixelAt(band);
    EXPECT_GT(sheet.r, 200);
    ASSERT_TRUE(game->Key(*engine::Window::KeyNamed("Tab")));  // from Play to Characters
    Frames(0.05);
    EXPECT_EQ(game->Session().Focused()->Name(), "CharactersButton");
    const Rgb ring = PixelAt(band);
    EXPECT_LT(ring.r + ring.g + ring.b, 200) << "the ring's dark band over the white sheet";
    ClickAt({10, 10});  // on the arena, where nothing takes the touch
    Frames(0.05);
    ExpectColor(PixelAt(band), sheet, "the ring gone after a pointer's touch");
    EXPECT_EQ(game->Session().Focused()->Name(), "CharactersButton") << "a touch on nothing leaves it";
    // A click takes the focus along: Tab goes on from the key clicked.
    ClickAt(CenterOf("PlayButton"));
    Frames(7.0);
    ClickAt(CenterOfKey(u'c'));
    ASSERT_EQ(Lines("judge").size(), 1u);
    ASSERT_TRUE(game->Key(*engine::Window::KeyNamed("Tab")));
    EXPECT_EQ(game->Session().Focused()->Name(), "Key_d");
}

TEST_F(WindowFrontEndTest, SliderFollowsADraggingPointer) {
    Frames(0.2);
    engine::Object& track = AddOnTop("TimeScaleSlider", {140, 1500}, {800, 80});
    auto& slider = track.AddComponent<engine::ui::Slider>();
    slider.SetRange(0, 4);
    Pointer(InputEvent::Kind::Press, {140 + 80, 1540});
    EXPECT_NEAR(slider.Value(), 0.4f, 0.01f);
    Pointer(InputEvent::Kind::Move, {140 + 600, 1700});
    EXPECT_NEAR(slider.Value(), 3, 0.01f);
    Pointer(InputEvent::Kind::Move, {1000, 1540});
    Pointer(InputEvent::Kind::Release, {1000, 1540});
    EXPECT_FLOAT_EQ(slider.Value(), 4);
    Pointer(InputEvent::Kind::Move, {140, 1540});
    EXPECT_FLOAT_EQ(slider.Value(), 4) << "let go, it stays";
}

}  // namespace
