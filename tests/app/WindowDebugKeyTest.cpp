// F12 in the window shows and hides the debug tools, once per press: a key held down repeats nothing,
// and the other keys leave the tools alone.

#include <gtest/gtest.h>

#include <memory>

#include "app/WindowFrontEnd.h"
#include "support/GameFixture.h"
#include "support/OffscreenWindow.h"

namespace {

using engine::InputEvent;

/// USB HID usage ids, as the keys sit on a US keyboard.
constexpr int kF12 = 69;
constexpr int kF11 = 68;

class WindowDebugKeyTest : public testing_support::GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        content = tarvel::SceneSetup::LoadSceneContent({});
        game = std::make_unique<app::WindowGame>(*content, testing_support::OffscreenWindow());
    }
    void TearDown() override {
        game.reset();
        GameFixture::TearDown();
    }
    void KeyDown(int physicalKey, bool repeat = false) {
        InputEvent down;
        down.kind = InputEvent::Kind::Key;
        down.physicalKey = physicalKey;
        down.repeat = repeat;
        game->Handle(down);
    }

    std::optional<tarvel::SceneSetup::SceneContent> content;
    std::unique_ptr<app::WindowGame> game;
};

TEST_F(WindowDebugKeyTest, F12TogglesTheDebugToolsOncePerPress) {
    tarvel::SceneSetup::GameSession& session = game->Session();
    EXPECT_FALSE(session.DebugToolsShown());
    KeyDown(kF11);
    EXPECT_FALSE(session.DebugToolsShown());
    KeyDown(kF12);
    EXPECT_TRUE(session.DebugToolsShown());
    KeyDown(kF12, /*repeat=*/true);
    EXPECT_TRUE(session.DebugToolsShown()) << "a held key toggled again";
    ASSERT_TRUE(game->Frame(0.05f));
    EXPECT_TRUE(session.Touch("ResetSaveButton"));
    KeyDown(kF12);
    EXPECT_FALSE(session.DebugToolsShown());
}

}  // namespace
