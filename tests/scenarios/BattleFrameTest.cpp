// The 3D pass through a whole battle in the offscreen window: the frame it keeps and draws again
// only where something changed comes out as a whole frame drawn afresh does, pixel for pixel, while
// the camera swings, the characters move, layers break into flying pieces and the loser's base is
// blown apart; and most frames draw only a small part of the view again. The frame composed of it
// and the UI, drawn again only where either changed, matches a whole frame of both too.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/Font.h"
#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "game/managers/TurnsManager.h"
#include "game/scene/GameScene.h"
#include "scenarios/ScenarioSupport.h"
#include "support/OffscreenWindow.h"

namespace {

using engine::render::ScenePass;
using engine::render::UiRenderer;
using tarvel::Managers::TurnsManager;
using testing_support::GameFixture;
using testing_support::PackOptions;

/// Frames between two comparisons with a whole frame: each costs a fresh pass.
constexpr int kCompareEvery = 23;

class BattleFrameTest : public GameFixture {};

TEST_F(BattleFrameTest, TheKeptFrameMatchesAWholeOneThroughABattle) {
    const glm::ivec2 size = testing_support::OffscreenWindow().DrawableSize();
    StartGame(PackOptions(DataDir(), "English", {"quizzical"}));
    ScenePass kept;
    // The composed frame: its own kept 3D pass, and the UI as the game draws it.
    ScenePass composedPass;
    engine::Font font(engine::Font::FindFile());
    UiRenderer ui(font);
    ui.SetContentRoot(tarvel::SceneSetup::ContentRoot());
    int composedPartly = 0;
    Session().Play();
    const std::u16string word = u"quizzical";
    int frames = 0, compared = 0, partly = 0, misses = 0;
    double endedAt = -1;
    // One wrong letter, which breaks a layer off the player's base, then the right ones until the
    // player wins; then the opponent's base is blown apart.
    while (endedAt < 0 || testing_support::Now() < endedAt + 3) {
        if (endedAt < 0 && TurnsManager::Instance().GameCompleted)
            endedAt = testing_support::Now();
        if (Session().PlayerMayPress())
            for (const char16_t letter : Session().PressableLetters())
                if ((word.find(letter) == std::u16string::npos) == (misses == 0)) {
                    misses += word.find(letter) == std::u16string::npos;
                    Session().Press(letter);
                    break;
                }
        Game().Frame();
        const auto differing = [](const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
            int count = 0;
            for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
            return count;
        };
        ui.Compose(Session().Scene(), composedPass, size);
        ++frames;
        composedPartly += ui.LastComposed() < 0.5f;
        const bool compare = frames % kCompareEvery == 0;
        const std::vector<std::uint8_t> composed =
            compare ? UiRenderer::ReadPixels(size) : std::vector<std::uint8_t>{};
        ASSERT_TRUE(kept.Draw(Session().Scene(), size));
        partly += kept.LastFrame().redrawn < 0.5f;
        if (!compare)
            continue;
        const std::vector<std::uint8_t> frame = UiRenderer::ReadPixels(size);
        ScenePass whole;
        ASSERT_TRUE(whole.Draw(Session().Scene(), size));
        const std::vector<std::uint8_t> expected = UiRenderer::ReadPixels(size);
        EXPECT_EQ(differing(frame, expected), 0) << "at " << testing_support::Now() << " s";
        // Composed whole, as another pass makes it (a frame drawn straight into the window may
        // round a colour apart: GL draws into a window and into a target by different paths).
        ui.Compose(Session().Scene(), whole, size);
        EXPECT_EQ(ui.LastComposed(), 1.0f);
        EXPECT_EQ(differing(composed, UiRenderer::ReadPixels(size)), 0)
            << "the composed frame at " << testing_support::Now() << " s";
        ++compared;
        ASSERT_LT(frames, 60 * 120) << "the battle should have ended";
    }
    EXPECT_GT(compared, 50);
    EXPECT_GT(partly, frames / 2) << "most frames draw only a part again";
    EXPECT_GT(composedPartly, frames / 2) << "most frames compose only a part again";
}

}  // namespace
