// The 3D pass through a whole battle in the offscreen window: the frame it keeps and draws again
// only where something changed comes out as a whole frame drawn afresh does, pixel for pixel, while
// the camera swings, the characters move, layers break into flying pieces and the loser's base is
// blown apart; and most frames draw only a small part of the view again.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/ScenePass.h"
#include "engine/render/UiRenderer.h"
#include "game/managers/TurnsManager.h"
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
        ASSERT_TRUE(kept.Draw(Session().Scene(), size));
        ++frames;
        partly += kept.LastFrame().redrawn < 0.5f;
        if (frames % kCompareEvery != 0)
            continue;
        const std::vector<std::uint8_t> frame = UiRenderer::ReadPixels(size);
        ScenePass whole;
        ASSERT_TRUE(whole.Draw(Session().Scene(), size));
        const std::vector<std::uint8_t> expected = UiRenderer::ReadPixels(size);
        int differing = 0;
        for (std::size_t i = 0; i < frame.size(); ++i) differing += frame[i] != expected[i];
        EXPECT_EQ(differing, 0) << "at " << testing_support::Now() << " s";
        ++compared;
        ASSERT_LT(frames, 60 * 120) << "the battle should have ended";
    }
    EXPECT_GT(compared, 50);
    EXPECT_GT(partly, frames / 2) << "most frames draw only a part again";
}

}  // namespace
