// The waits of the board's feedback: speech bubble, result banner, camera moves and the blocker
// after each kind of turn change, measured in game time through the real scene.

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "game/managers/TurnsManager.h"
#include "game/ui/UISpeechBubble.h"
#include "scenarios/ScenarioSupport.h"

namespace {

using tarvel::Managers::Turn;
using tarvel::Managers::TurnsManager;
using tarvel::UI::UISpeechBubble;
using testing_support::GameFixture;
using testing_support::Now;
using testing_support::PackOptions;

class FeedbackTimingTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame(PackOptions(DataDir(), "English", {"level"}));
        Script("click PlayButton\nwait 6.5");
    }

    bool Active(const std::string& name) {
        engine::Object* object = Session().Scene().Find(name, true);
        return object && object->ActiveInHierarchy();
    }
};

TEST_F(FeedbackTimingTest, RightLetterShowsInTheBubbleThenDotsAndTheBannerLater) {
    UISpeechBubble& bubble = *UISpeechBubble::Instance().Get();
    ASSERT_TRUE(bubble.Shown());  // the camera settled on the player at 6.5 s
    ASSERT_TRUE(Session().Press(u'l'));
    EXPECT_EQ(bubble.Text(), u"L");
    Script("wait 0.45");
    EXPECT_EQ(bubble.Text(), u"L");
    EXPECT_FALSE(Active("ResultText"));
    Script("wait 0.05");
    EXPECT_EQ(bubble.Text(), u"...");
    EXPECT_TRUE(bubble.Shown());
    Script("wait 0.05");  // 0.55 s after the press
    EXPECT_TRUE(Active("ResultText"));
    EXPECT_TRUE(Active("Background"));
    Script("wait 1.0");
    EXPECT_TRUE(Active("ResultText"));
    Script("wait 0.05");  // 1.05 s after it showed
    EXPECT_FALSE(Active("ResultText"));
    EXPECT_FALSE(Active("Background"));
}

TEST_F(FeedbackTimingTest, WrongLetterShowsInTheBubbleWhichHidesASecondLater) {
    UISpeechBubble& bubble = *UISpeechBubble::Instance().Get();
    ASSERT_TRUE(Session().Press(u'q'));
    EXPECT_EQ(bubble.Text(), u"Q");
    Script("wait 0.95");
    EXPECT_TRUE(bubble.Shown());
    Script("wait 0.05");
    EXPECT_FALSE(bubble.Shown());
}

TEST_F(FeedbackTimingTest, CameraFollowsTurnChangesOnceALetterIsJudged) {
    // The turn passes to the opponent: "Player_enemy" 1.5 s later, the bubble 2 s after that.
    const double missedAt = Now();
    ASSERT_TRUE(Session().Press(u'q'));
    Script("wait 4");
    EXPECT_EQ(FirstTime("trigger", "Player_enemy"), missedAt + 1.5);
    EXPECT_EQ(FirstTime("event", "OnCameraComplete", missedAt + 0.01), missedAt + 3.5);
}

TEST_F(FeedbackTimingTest, BlockerDropsTwoAndAQuarterSecondsAfterTheTurnReturnsToThePlayer) {
    // The opponent may hit its way to a win first; then play the next battle until it misses once.
    double returnedAt = -1;
    for (int battle = 0; battle < 20 && returnedAt < 0; ++battle) {
        if (battle > 0)
            Script("wait 5\nnext\nwait 5");
        const double missedAt = Now();
        ASSERT_TRUE(Session().Press(u'q'));
        while (returnedAt < 0 && !TurnsManager::Instance().GameCompleted) {
            Script("wait 0.5");
            if (auto turn = FirstTime("event", "OnPlayerTurnBegin", missedAt + 0.01))
                returnedAt = *turn;
        }
    }
    ASSERT_GT(returnedAt, 0) << "the opponent never missed";
    Script("wait 2.5");
    std::optional<double> droppedAt;
    for (const auto& line : Lines("blocker"))
        if (line["t"].get<double>() >= returnedAt && line["shown"] == false) {
            droppedAt = line["t"].get<double>();
            break;
        }
    ASSERT_TRUE(droppedAt);
    EXPECT_NEAR(*droppedAt - returnedAt, 2.25, 1e-6);
}

}  // namespace
