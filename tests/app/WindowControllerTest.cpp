// A game controller, through SDL's own virtual joystick in the real window: the menu opens with
// Play focused and A presses it; in a battle the d-pad moves the focus over the keys (held, it
// repeats), the left stick does too beyond its dead zone, A presses the focused key, and B goes
// back to the menu.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/WindowFrontEnd.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using Screen = tarvel::SceneSetup::GameSession::Screen;

class WindowControllerTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        window = &testing_support::OffscreenWindow();
        content = tarvel::SceneSetup::LoadSceneContent({});
        game = std::make_unique<app::WindowGame>(*content, *window);
        // The offscreen window has no keyboard focus, which SDL would take for a game in the
        // background whose controllers are not for it.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_VirtualJoystickDesc pad{};
        pad.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        pad.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        pad.naxes = SDL_CONTROLLER_AXIS_MAX;
        pad.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        pad.name = "Test pad";
        padIndex = SDL_JoystickAttachVirtualEx(&pad);
        ASSERT_GE(padIndex, 0) << SDL_GetError();
        joystick = SDL_JoystickOpen(padIndex);
        ASSERT_NE(joystick, nullptr) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(padIndex)) << "SDL maps a virtual controller by itself";
    }
    void TearDown() override {
        if (joystick)
            SDL_JoystickClose(joystick);
        if (padIndex >= 0)
            SDL_JoystickDetachVirtual(padIndex);
        game.reset();
        GameFixture::TearDown();
    }

    void Frames(double seconds) {
        for (double t = 0; t < seconds - 1e-6; t += kStep) ASSERT_TRUE(game->Frame(kStep));
    }
    void Button(SDL_GameControllerButton button, bool down) {
        ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, button, down ? 1 : 0), 0) << SDL_GetError();
        Frames(kStep);
    }
    void Tap(SDL_GameControllerButton button) {
        Button(button, true);
        Button(button, false);
    }
    void Stick(SDL_GameControllerAxis axis, float lean) {
        ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, axis, static_cast<Sint16>(lean * 32767)), 0);
        Frames(kStep);
    }
    std::string Focused() {
        const engine::Object* focused = game->Session().Focused();
        return focused ? focused->Name() : "";
    }

    static constexpr float kStep = 0.05f;
    engine::Window* window = nullptr;
    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::WindowGame> game;
    int padIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

TEST_F(WindowControllerTest, DpadAndStickMoveTheFocusAPressesAndBAndStartPause) {
    Frames(0.2);
    EXPECT_EQ(Focused(), "PlayButton");
    Tap(SDL_CONTROLLER_BUTTON_A);
    Frames(7.0);  // the battle's keys open, the first of them focused
    ASSERT_EQ(game->Session().Showing(), Screen::Battle);
    ASSERT_TRUE(game->Session().PlayerMayPress());
    EXPECT_EQ(Focused(), "Key_a");

    // Held for 0.7 s: one move at once, and repeats at 0.4, 0.52 and 0.64 s.
    ASSERT_TRUE(game->Frame(0.0f));
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1), 0);
    Frames(0.7);
    ASSERT_EQ(SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 0), 0);
    Frames(0.5);
    EXPECT_EQ(Focused(), "Key_e");

    // The stick inside its dead zone moves nothing; past it, it moves one key down, once.
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.4f);
    EXPECT_EQ(Focused(), "Key_e");
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.9f);
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.35f);  // not back past the release: still held, no new move
    Stick(SDL_CONTROLLER_AXIS_LEFTY, 0.0f);
    EXPECT_EQ(Focused(), "Key_p");

    Tap(SDL_CONTROLLER_BUTTON_A);
    const auto judged = Lines("judge");
    ASSERT_EQ(judged.size(), 1u);
    EXPECT_EQ(judged[0]["letter"], "p");
    EXPECT_EQ(judged[0]["side"], "Player");

    // B does what Escape does: a battle pauses, and the pause card resumes it; Start as well.
    Tap(SDL_CONTROLLER_BUTTON_B);
    Frames(0.5);
    EXPECT_EQ(game->Session().Showing(), Screen::Pause);
    Tap(SDL_CONTROLLER_BUTTON_B);
    Frames(0.5);
    EXPECT_EQ(game->Session().Showing(), Screen::Battle);
    Tap(SDL_CONTROLLER_BUTTON_START);
    Frames(0.5);
    EXPECT_EQ(game->Session().Showing(), Screen::Pause);
    Tap(SDL_CONTROLLER_BUTTON_START);
    Frames(0.5);
    EXPECT_EQ(game->Session().Showing(), Screen::Battle);
    EXPECT_TRUE(Lines("event", "OnGoToMenuInLevel").empty()) << "neither leaves the battle";
}

}  // namespace
