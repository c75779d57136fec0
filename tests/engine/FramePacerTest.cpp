// Frames paced to the display: none starts sooner than a refresh period after the last one started,
// a late frame lets the next start at once, and late time is not made up by frames in a hurry.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/FramePacer.h"

namespace {

constexpr double kPeriod = 1.0 / 60.0;

TEST(FramePacerTest, TheFirstFrameStartsAtOnceWithAStepOfNothing) {
    engine::FramePacer pacer(kPeriod);
    EXPECT_EQ(pacer.WaitAt(5.0), 0.0);
    EXPECT_EQ(pacer.Start(5.0), 0.0);
}

/// A loop as the window runs it: each frame takes `work` seconds, then the loop sleeps for what the
/// pacer asks (a sleep may overshoot by `oversleep`) and starts the next frame.
struct LoopCase {
    const char* what;
    std::vector<double> work;
    double oversleep;
    std::vector<double> expectedStarts;  ///< after the first frame's, at 0
};

class FramePacerLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FramePacerLoopTest, FramesStartAPeriodApartAtTheSoonest) {
    const LoopCase& c = GetParam();
    engine::FramePacer pacer(kPeriod);
    double now = 0, lastStart = 0;
    std::vector<double> starts;
    for (std::size_t frame = 0; frame <= c.work.size(); ++frame) {
        for (double wait; (wait = pacer.WaitAt(now)) > 0;) now += wait + c.oversleep;
        const double step = pacer.Start(now);
        if (frame > 0) {
            EXPECT_GE(now - lastStart, kPeriod - 1e-12) << c.what << ", frame " << frame;
            EXPECT_DOUBLE_EQ(step, now - lastStart) << c.what << ", frame " << frame;
            starts.push_back(now);
        }
        lastStart = now;
        if (frame < c.work.size())
            now += c.work[frame];
    }
    ASSERT_EQ(starts.size(), c.expectedStarts.size()) << c.what;
    for (std::size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(starts[i], c.expectedStarts[i], 1e-9) << c.what << ", frame " << i + 1;
}

INSTANTIATE_TEST_SUITE_P(
    Loops, FramePacerLoopTest,
    ::testing::Values(
        LoopCase{"quick frames wait out the period",
                 {0.002, 0.001, 0.008},
                 0,
                 {kPeriod, 2 * kPeriod, 3 * kPeriod}},
        // The old loop slept only after a frame of under half a period: here it did not, and ran fast.
        LoopCase{"a frame of over half a period still waits", {0.012, 0.012}, 0, {kPeriod, 2 * kPeriod}},
        LoopCase{"a late frame lets the next start at once, without a hurried one after",
                 {0.030, 0.001, 0.001},
                 0,
                 {0.030, 0.030 + kPeriod, 0.030 + 2 * kPeriod}},
        LoopCase{"a sleep that overshoots pushes the next start on, never ahead",
                 {0.001, 0.001},
                 0.0005,
                 {kPeriod + 0.0005, 2 * kPeriod + 0.001}}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

}  // namespace
