// Delayed calls: when they fire, how the time scale counts, and stopping them by name.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ProcessState.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "game/utils/FunctionTimer.h"

namespace {

using tarvel::Utils::FunctionTimer;

constexpr float FRAME = 1.0f / 60.0f;

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ResetProcessState();
        scene.MakeActive();
    }
    void TearDown() override { engine::ResetProcessState(); }

    void Frames(int count, float seconds = FRAME) {
        for (int i = 0; i < count; ++i) scene.Step(seconds);
    }

    /// Steps frames until `done` holds; returns the number of frames run, or -1 after `limit` frames.
    int FramesUntil(const std::function<bool()>& done, int limit, float seconds = FRAME) {
        for (int frame = 1; frame <= limit; ++frame) {
            scene.Step(seconds);
            if (done())
                return frame;
        }
        return -1;
    }

    /// Host objects of pending timers with that name still in the scene.
    int HostObjects(const std::string& functionName) const {
        int count = 0;
        for (engine::Object* root : scene.Roots())
            if (root->Name() == "FunctionTimer Object " + functionName && !root->IsDestroying())
                ++count;
        return count;
    }

    engine::Scene scene;
};

TEST_F(TimerTest, ZeroDelayFiresOnceAtTheFirstFrameNotInsideCreate) {
    int calls = 0;
    FunctionTimer::Create([&] { ++calls; }, 0.0f);
    EXPECT_EQ(calls, 0) << "Create must not run the action";
    EXPECT_EQ(FunctionTimer::PendingCount(""), 1u);

    scene.Step(FRAME);
    EXPECT_EQ(calls, 1);
    Frames(30);
    EXPECT_EQ(calls, 1) << "a timer fires exactly once";
    EXPECT_EQ(FunctionTimer::PendingCount(""), 0u);
    EXPECT_EQ(HostObjects(""), 0) << "the host object goes with the fired timer";
}

TEST_F(TimerTest, DelayFiresOnTheFrameWhereItsTimeHasPassed) {
    // At 1/60 s frames, a delay of N seconds is due on frame 60 N: not a frame early, not a frame late.
    const struct {
        float delay;
        int frame;
    } cases[] = {{FRAME, 1}, {0.5f, 30}, {1.0f, 60}, {1.5f, 90}, {2.0f, 120}, {4.0f, 240}, {5.0f, 300}};
    for (const auto& c : cases) {
        SCOPED_TRACE("delay " + std::to_string(c.delay));
        int calls = 0;
        FunctionTimer::Create([&] { ++calls; }, c.delay);
        Frames(c.frame - 1);
        EXPECT_EQ(calls, 0) << "fired before its time";
        scene.Step(FRAME);
        EXPECT_EQ(calls, 1) << "not fired on frame " << c.frame;
        Frames(5);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(TimerTest, ScaledTimersFollowTheTimeScaleAndUnscaledOnesDoNot) {
    const struct {
        float scale;
        bool unscaled;
        int frames;  // real frames of 1/60 s until a 2 s delay fires
    } cases[] = {{1.0f, false, 120}, {0.5f, false, 240}, {2.0f, false, 60},
                 {0.5f, true, 120},  {2.0f, true, 120},  {0.0f, true, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE("scale " + std::to_string(c.scale) + (c.unscaled ? " unscaled" : " scaled"));
        engine::Time::SetTimeScale(c.scale);
        bool fired = false;
        FunctionTimer::Create([&] { fired = true; }, 2.0f, "", c.unscaled);
        EXPECT_EQ(FramesUntil([&] { return fired; }, 1000), c.frames);
        Frames(2);  // let the host object go before the next case
    }
}

TEST_F(TimerTest, ScaledTimerWaitsForeverAtTimeScaleZero) {
    engine::Time::SetTimeScale(0.0f);
    bool fired = false;
    FunctionTimer::Create([&] { fired = true; }, 0.5f);
    Frames(600);
    EXPECT_FALSE(fired);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(FramesUntil([&] { return fired; }, 100), 30);
}

TEST_F(TimerTest, StopAllTimersWithNameStopsExactlyThatName) {
    // Same-named timers next to each other catch a walk that skips the entry after a removed one.
    const std::vector<std::string> names = {"Animations", "Animations", "", "Animations",
                                            "",           "BeforeMove", ""};
    const struct {
        std::string stop;
        std::vector<int> fired;
    } cases[] = {
        {"Animations", {2, 4, 5, 6}},
        {"", {0, 1, 3, 5}},
        {"animations", {0, 1, 2, 3, 4, 5, 6}},  // names compare case-sensitively
        {"Nothing", {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("stop '" + c.stop + "'");
        std::vector<int> fired;
        for (int i = 0; i < static_cast<int>(names.size()); ++i)
            FunctionTimer::Create([&fired, i] { fired.push_back(i); }, 0.5f + 0.1f * static_cast<float>(i),
                                  names[static_cast<std::size_t>(i)]);
        Frames(3);
        FunctionTimer::StopAllTimersWithName(c.stop);
        EXPECT_EQ(FunctionTimer::PendingCount(c.stop), 0u);
        Frames(1);
        EXPECT_EQ(HostObjects(c.stop), 0) << "stopped timers leave no host object behind";
        Frames(120);
        EXPECT_EQ(fired, c.fired);
    }
}

TEST_F(TimerTest, StopAllWithSameNameStopsOnlyEarlierTimersAndReturnsAPendingOne) {
    std::vector<std::string> fired;
    FunctionTimer::Create([&] { fired.push_back("old X 1"); }, 0.5f, "X");
    FunctionTimer::Create([&] { fired.push_back("Y"); }, 0.5f, "Y");
    FunctionTimer::Create([&] { fired.push_back("old X 2"); }, 1.0f, "X");

    auto created = FunctionTimer::Create([&] { fired.push_back("new X"); }, 1.5f, "X", false, true);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(FunctionTimer::PendingCount("X"), 1u);
    EXPECT_EQ(FunctionTimer::PendingCount("Y"), 1u);

    Frames(200);
    EXPECT_EQ(fired, (std::vector<std::string>{"Y", "new X"}));
}

TEST_F(TimerTest, StopFirstTimerWithNameStopsTheEarliestCreatedOnly) {
    std::vector<std::string> fired;
    // The earliest created is the one due last: stopping "the first" goes by creation, not by due time.
    FunctionTimer::Create([&] { fired.push_back("X first"); }, 1.0f, "X");
    FunctionTimer::Create([&] { fired.push_back("unnamed"); }, 0.3f);
    FunctionTimer::Create([&] { fired.push_back("X second"); }, 0.2f, "X");
    FunctionTimer::Create([&] { fired.push_back("X third"); }, 0.5f, "X");

    FunctionTimer::StopFirstTimerWithName("X");
    EXPECT_EQ(FunctionTimer::PendingCount("X"), 2u);
    FunctionTimer::StopFirstTimerWithName("Missing");  // nothing to stop: nothing happens
    EXPECT_EQ(FunctionTimer::PendingCount(""), 1u);

    Frames(120);
    EXPECT_EQ(fired, (std::vector<std::string>{"X second", "unnamed", "X third"}));
}

TEST_F(TimerTest, ActionThatCreatesATimerOfItsOwnNameKeepsTheNewOneRegistered) {
    std::vector<std::string> fired;
    FunctionTimer::Create(
        [&] {
            fired.push_back("first");
            FunctionTimer::Create([&] { fired.push_back("second"); }, 1.0f, "Chain");
        },
        0.5f, "Chain");

    ASSERT_EQ(FramesUntil([&] { return !fired.empty(); }, 100), 30);
    // The old timer left the registry after its action; the new one is in it, reachable by name.
    EXPECT_EQ(FunctionTimer::PendingCount("Chain"), 1u);

    EXPECT_EQ(FramesUntil([&] { return fired.size() == 2; }, 200), 60);
    EXPECT_EQ(fired, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(FunctionTimer::PendingCount("Chain"), 0u);
}

TEST_F(TimerTest, FiredTimerTakesOnlyItselfOutOfTheRegistry) {
    // An earlier timer of the same name is still pending when a later one fires; it must stay
    // reachable by name.
    std::vector<std::string> fired;
    FunctionTimer::Create([&] { fired.push_back("long"); }, 2.0f, "X");
    FunctionTimer::Create([&] { fired.push_back("short"); }, 0.5f, "X");
    Frames(31);
    ASSERT_EQ(fired, std::vector<std::string>{"short"});
    EXPECT_EQ(FunctionTimer::PendingCount("X"), 1u);
    FunctionTimer::StopAllTimersWithName("X");
    Frames(120);
    EXPECT_EQ(fired, std::vector<std::string>{"short"}) << "the long timer was stopped by name";
}

TEST_F(TimerTest, RemovedTimerStillFiresButNoNameReachesIt) {
    int calls = 0;
    auto timer = FunctionTimer::Create([&] { ++calls; }, 0.5f, "X");
    FunctionTimer::RemoveTimer(timer);
    EXPECT_EQ(FunctionTimer::PendingCount("X"), 0u);
    FunctionTimer::StopAllTimersWithName("X");
    FunctionTimer::StopFirstTimerWithName("X");
    EXPECT_EQ(FramesUntil([&] { return calls > 0; }, 100), 30);
    Frames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, DestroyedMarkerStartsAnEmptyRegistryWhileHostsKeepRunning) {
    int calls = 0;
    FunctionTimer::Create([&] { ++calls; }, 0.5f, "X");
    engine::Object* marker = scene.Find("FunctionTimer_Global");
    ASSERT_NE(marker, nullptr);
    scene.Destroy(*marker);
    Frames(1);

    EXPECT_EQ(FunctionTimer::PendingCount("X"), 0u) << "a new registry starts empty";
    EXPECT_NE(scene.Find("FunctionTimer_Global"), nullptr) << "and has a new marker";
    FunctionTimer::StopAllTimersWithName("X");  // cannot reach the old timer any more
    Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerTest, TimerObjectCallsBackOnTheThirdTickAndEveryTickAfter) {
    int calls = 0;
    auto countdown = FunctionTimer::CreateObject([&] { ++calls; }, 1.0f);
    Frames(120);  // nobody ticks it but its owner
    std::vector<int> callsAfterTick;
    for (int tick = 0; tick < 5; ++tick) {
        countdown.Update(0.4f);
        callsAfterTick.push_back(calls);
    }
    EXPECT_EQ(callsAfterTick, (std::vector<int>{0, 0, 1, 2, 3}));
}

TEST_F(TimerTest, TimerObjectTickWithoutArgumentCountsScaledFrameTime) {
    int calls = 0;
    auto countdown = FunctionTimer::CreateObject([&] { ++calls; }, 1.0f);
    engine::Time::SetTimeScale(0.5f);
    int ticks = 0;
    while (calls == 0 && ticks < 100) {
        scene.Step(0.25f);  // 0.125 s of scaled time a frame
        countdown.Update();
        ++ticks;
    }
    EXPECT_EQ(ticks, 8);
}

}  // namespace
