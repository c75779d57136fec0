// The game clock as the frame loop drives it: the time scale scales the frame time, unscaled time
// ignores it, and one frame counts at most MaximumDeltaTime of real time.

#include <vector>

#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

/// Reads the clock from inside Update, where game code reads it.
class ClockReader : public engine::Component {
public:
    float delta = -1;
    float unscaledDelta = -1;
    double now = -1;
    double unscaledNow = -1;
    std::int64_t frame = -1;

protected:
    void Update() override {
        delta = engine::Time::DeltaTime();
        unscaledDelta = engine::Time::UnscaledDeltaTime();
        now = engine::Time::Now();
        unscaledNow = engine::Time::UnscaledNow();
        frame = engine::Time::FrameCount();
    }
};

struct FrameCase {
    float realSeconds;
    float timeScale;
    float maximumDelta;  ///< 0: the default cap
    float delta;
    float unscaledDelta;
};

using EngineClockTest = EngineTest;

class EngineTimeTest : public EngineTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EngineTimeTest, FrameTimeIsCappedThenScaled) {
    const FrameCase c = GetParam();
    auto& clock = GetScene().CreateObject("Clock").AddComponent<ClockReader>();
    engine::Time::SetTimeScale(c.timeScale);
    if (c.maximumDelta > 0)
        engine::Time::SetMaximumDeltaTime(c.maximumDelta);

    for (int frame = 1; frame <= 3; ++frame) {
        GetScene().Step(c.realSeconds);
        EXPECT_FLOAT_EQ(clock.delta, c.delta);
        EXPECT_FLOAT_EQ(clock.unscaledDelta, c.unscaledDelta);
        EXPECT_NEAR(clock.now, frame * static_cast<double>(c.delta), 1e-6);
        EXPECT_NEAR(clock.unscaledNow, frame * static_cast<double>(c.unscaledDelta), 1e-6);
        EXPECT_EQ(clock.frame, frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, EngineTimeTest,
    ::testing::Values(FrameCase{0.25f, 1.0f, 0, 0.25f, 0.25f},             // plain
                      FrameCase{0.25f, 0.5f, 0, 0.125f, 0.25f},            // slowed
                      FrameCase{0.25f, 0.0f, 0, 0.0f, 0.25f},              // paused
                      FrameCase{0.25f, -2.0f, 0, 0.0f, 0.25f},             // negative counts as paused
                      FrameCase{5.0f, 1.0f, 0, 1.0f / 3.0f, 1.0f / 3.0f},  // a stall, cut to the default cap
                      FrameCase{5.0f, 2.0f, 0, 2.0f / 3.0f, 1.0f / 3.0f},  // the cap applies before the scale
                      FrameCase{0.5f, 1.0f, 0.1f, 0.1f, 0.1f},             // a custom cap
                      FrameCase{-1.0f, 1.0f, 0, 0.0f, 0.0f}));             // time never runs backwards

TEST_F(EngineClockTest, TimeScaleChangesTakeEffectFromTheNextFrame) {
    auto& clock = GetScene().CreateObject("Clock").AddComponent<ClockReader>();
    Step(2);
    engine::Time::SetTimeScale(3.0f);
    EXPECT_FLOAT_EQ(engine::Time::DeltaTime(), kFrame);  // the frame already counted stays as it was
    Step();
    EXPECT_FLOAT_EQ(clock.delta, 3 * kFrame);
    EXPECT_DOUBLE_EQ(clock.now, 5 * kFrame);
    EXPECT_DOUBLE_EQ(clock.unscaledNow, 3 * kFrame);
}

TEST_F(EngineClockTest, ProcessResetRestartsTheClock) {
    engine::Time::SetTimeScale(0.5f);
    engine::Time::SetMaximumDeltaTime(0.05f);
    Step(4);
    engine::ResetProcessState();
    EXPECT_EQ(engine::Time::FrameCount(), 0);
    EXPECT_EQ(engine::Time::Now(), 0.0);
    EXPECT_EQ(engine::Time::UnscaledNow(), 0.0);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::MaximumDeltaTime(), 1.0f / 3.0f);
}

}  // namespace
}  // namespace enginetest
