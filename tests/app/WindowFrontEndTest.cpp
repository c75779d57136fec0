// The window front end end to end, on SDL's offscreen driver (Mesa's software renderer): the menu
// is drawn, a click on Play starts a battle whose keyboard shows under its blocker, the physical
// keyboard presses a key, Escape goes back to the menu, and closing the window stops the frames.
// Pixels are read back from what the UI pass drew.

#include <gtest/gtest.h>

#include <memory>

#include "app/WindowFrontEnd.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using engine::InputEvent;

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
    /// A left click at a canvas point, as the window reports it: in window points.
    void ClickAt(glm::vec2 canvasPoint) {
        InputEvent click;
        click.kind = InputEvent::Kind::Press;
        click.point = game->Fit().ToWindow(canvasPoint);
        game->Handle(click);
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
    void PressKey(engine::Key key) {
        InputEvent down;
        down.kind = InputEvent::Kind::Key;
        down.key = key;
        game->Handle(down);
    }

    engine::Window* window = nullptr;
    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::WindowGame> game;
};

void ExpectColor(Rgb actual, Rgb expected, const char* what) {
    EXPECT_NEAR(actual.r, expected.r, 4) << what;
    EXPECT_NEAR(actual.g, expected.g, 4) << what;
    EXPECT_NEAR(actual.b, expected.b, 4) << what;
}

// The scene's colours as the UI pass draws them.
constexpr Rgb kAccent{250, 184, 64};            // buttons
constexpr Rgb kKey{242, 237, 224};              // a key, unpressed
constexpr Rgb kKeyUnderBlocker{182, 178, 168};  // the same under the blocker's quarter of black
// Points of a button and of a key that their labels leave clear.
constexpr glm::vec2 kBesideLabel{250, 0};
constexpr glm::vec2 kUnderLetter{0, 48};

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
    Frames(2.0);
    EXPECT_FALSE(EventNames().empty());
    EXPECT_EQ(Lines("event", "OnGoToMenuInLevel").size(), 1u);
    ExpectColor(PixelAt(CenterOf("PlayButton") + kBesideLabel), kAccent, "the Play button, back on the menu");

    InputEvent close;
    close.kind = InputEvent::Kind::Quit;
    game->Handle(close);
    EXPECT_FALSE(game->Frame(0.05f));
}

}  // namespace
