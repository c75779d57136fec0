// Routines: run at once up to their first wait, then resume once per frame after Update; waits count
// scaled time; they end for good when their component stops being active and enabled.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Routine.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

/// Watches a token that a routine keeps as a parameter: gone once the coroutine frame is freed,
/// whether or not its body ever ran.
class FrameWatch {
public:
    // The caller passes the result straight into a coroutine, whose frame then holds the only
    // strong reference; the watch keeps a weak one. Calling this again makes the watch follow the
    // new token instead.
    std::shared_ptr<int> Token() {
        auto token = std::make_shared<int>(0);
        _watch = token;
        return token;
    }
    // Also true before Token has been called, since an empty weak_ptr counts as expired.
    bool Gone() const { return _watch.expired(); }

private:
    std::weak_ptr<int> _watch;
};

// Adds the current frame number, so "r:1" logged in frame 1 reads "r:1@1" and the tests can check
// when a line was written as well as its order.
std::string At(const std::string& what) {
    return what + "@" + std::to_string(engine::Time::FrameCount());
}

// The label and token are taken by value because a coroutine keeps its own copies of such
// parameters in its frame; a reference to a caller's temporary would dangle after the first wait.
// The journal is a bare pointer and must outlive the routine. A count of 2 logs 0, waits, logs 1,
// waits, then logs "end"; a count of 0 logs only "end" and does not wait.
engine::Routine Steps(Journal* journal, std::string label, int count,
                      [[maybe_unused]] std::shared_ptr<int> token) {
    for (int i = 0; i < count; ++i) {
        journal->Add(At(label + ":" + std::to_string(i)));
        co_await engine::NextFrame{};
    }
    journal->Add(At(label + ":end"));
}

// Writes through the pointer when it resumes, so the variable must still exist then. The tests
// start it at -1 and read a negative value as "still waiting".
engine::Routine Wait(float seconds, double* resumedAt) {
    co_await engine::WaitForSeconds{seconds};
    *resumedAt = engine::Time::Now();
}

/// Runs `action` between two frames of the routine, then keeps going.
engine::Routine ActThenContinue(Journal* journal, std::function<void()> action,
                                [[maybe_unused]] std::shared_ptr<int> token) {
    journal->Add(At("act"));
    // Runs before the first wait, and so inside the StartRoutine call itself.
    action();
    co_await engine::NextFrame{};
    journal->Add(At("after act"));
}

engine::Routine Outer(engine::Component* owner, Journal* journal, FrameWatch* inner) {
    journal->Add(At("outer:begin"));
    // The inner routine runs up to its first wait inside this call, so its first line lands
    // between the two lines of the outer one.
    owner->StartRoutine(Steps(journal, "inner", 1, inner->Token()));
    journal->Add(At("outer:after start"));
    co_await engine::NextFrame{};
    journal->Add(At("outer:end"));
}

using EngineRoutineTest = EngineTest;

// Frames count from 0 before the first Step. The routine logs r:0 in frame 0 while being started,
// r:1 after the Update of frame 1 and r:end after that of frame 2; frames 3 and 4 show only Update
// because the routine has finished.
TEST_F(EngineRoutineTest, RunsToTheFirstWaitAtOnceThenResumesAfterUpdateEachFrame) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    // Take also empties the journal, so this drops what adding the component logged and leaves
    // only lines from here on.
    journal.Take();
    FrameWatch frame;
    probe.StartRoutine(Steps(&journal, "r", 2, frame.Token()));
    EXPECT_EQ(journal.Take(), (Lines{"r:0@0"}));
    Step(4);
    EXPECT_EQ(journal.Take(),
              (Lines{"p.Start", "p.Update", "r:1@1", "p.Update", "r:end@2", "p.Update", "p.Update"}));
    EXPECT_TRUE(frame.Gone());
}

TEST_F(EngineRoutineTest, RoutineWithoutWaitsRunsWholeAtOnce) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    journal.Take();
    FrameWatch frame;
    probe.StartRoutine(Steps(&journal, "r", 0, frame.Token()));
    EXPECT_EQ(journal.Take(), (Lines{"r:end@0"}));
    // The routine finished inside StartRoutine, so its frame is already freed without a single
    // Step.
    EXPECT_TRUE(frame.Gone());
}

TEST_F(EngineRoutineTest, StartedDuringAFrameResumesFromTheNextFrame) {
    auto& starter = GetScene().CreateObject("Starter").AddComponent<Probe>(journal, "starter");
    GetScene().CreateObject("Later").AddComponent<Probe>(journal, "later");
    // Gets both components past their Start, so the frames checked below hold nothing but Update
    // and routine lines.
    Step();
    journal.Take();
    FrameWatch frame;
    bool started = false;
    starter.onUpdate = [&] {
        // The exchange returns the old flag and sets it, so only the first Update after this point
        // starts a routine.
        if (!std::exchange(started, true))
            starter.StartRoutine(Steps(&journal, "r", 1, frame.Token()));
    };
    Step(2);
    // The routine starts in the middle of frame 2, before the other object's Update, yet is not
    // resumed after the updates of that same frame; its end comes in frame 3.
    EXPECT_EQ(journal.Take(), (Lines{"starter.Update", "r:0@2", "later.Update", "starter.Update",
                                     "later.Update", "r:end@3"}));
    EXPECT_TRUE(frame.Gone());
}

TEST_F(EngineRoutineTest, ARoutineMayStartAnother) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    Step();
    journal.Take();
    FrameWatch frame;
    probe.StartRoutine(Outer(&probe, &journal, &frame));
    Step(2);
    // In frame 2 the outer routine resumes before the inner one, although the inner one reached
    // its wait first: the order follows when they were started.
    EXPECT_EQ(journal.Take(), (Lines{"outer:begin@1", "inner:0@1", "outer:after start@1", "p.Update",
                                     "outer:end@2", "inner:end@2", "p.Update"}));
    EXPECT_TRUE(frame.Gone());
}

struct WaitCase {
    float timeScale;
    float seconds;
    int frames;  ///< frames of kFrame real seconds until it resumes
};

class EngineRoutineWaitTest : public EngineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(EngineRoutineWaitTest, WaitForSecondsCountsScaledTime) {
    const WaitCase c = GetParam();
    auto& probe = GetScene().CreateObject("Waiter").AddComponent<Probe>(journal, "w");
    // Uses up one frame before the wait begins, which is the extra 1 in the check of unscaled time
    // at the end.
    Step();
    engine::Time::SetTimeScale(c.timeScale);
    const double startedAt = engine::Time::Now();
    double resumedAt = -1;
    probe.StartRoutine(Wait(c.seconds, &resumedAt));
    // Covers all frames but the last, checking that the routine has not resumed early. With a
    // frame count of 1 the loop is skipped.
    for (int frame = 1; frame < c.frames; ++frame) {
        Step();
        ASSERT_LT(resumedAt, 0) << "resumed after frame " << frame;
    }
    Step();
    ASSERT_GE(resumedAt, 0);
    EXPECT_GE(resumedAt - startedAt, c.seconds);
    // Real time advances by a full frame per Step whatever the scale, so it depends only on the
    // number of frames.
    EXPECT_DOUBLE_EQ(engine::Time::UnscaledNow(), (1 + c.frames) * static_cast<double>(kFrame));
}

INSTANTIATE_TEST_SUITE_P(Waits, EngineRoutineWaitTest,
                         ::testing::Values(WaitCase{1.0f, 1.0f, 4}, WaitCase{0.5f, 1.0f, 8},
                                           WaitCase{2.0f, 1.0f, 2}, WaitCase{1.0f, 0.3f, 2},
                                           WaitCase{1.0f, 0.0f, 1}));

TEST_F(EngineRoutineTest, WaitNeverEndsWhileTimeIsStopped) {
    auto& probe = GetScene().CreateObject("Waiter").AddComponent<Probe>(journal, "w");
    engine::Time::SetTimeScale(0);
    double resumedAt = -1;
    probe.StartRoutine(Wait(0.1f, &resumedAt));
    Step(50);
    EXPECT_LT(resumedAt, 0);
    engine::Time::SetTimeScale(1);
    // One frame is enough, because a frame is longer than the 0.1 seconds asked for; the fifty
    // stopped frames added nothing to the wait.
    Step();
    EXPECT_GE(resumedAt, 0);
}

// Each way a component stops being active and enabled ends its routines for good: they do not come
// back when it is enabled again, and their frames are freed.
TEST_F(EngineRoutineTest, RoutinesEndWhenTheirComponentStops) {
    engine::Scene& scene = GetScene();
    struct Stopper {
        const char* what;
        std::function<void(engine::Object& parent, engine::Object& owner, Probe& probe)> stop;
        // Empty where there is nothing to switch back on. That includes the cases that destroy an
        // object, so no resume touches a destroyed one.
        std::function<void(engine::Object& parent, engine::Object& owner, Probe& probe)> resume;
    };
    const std::vector<Stopper> stoppers{
        {"component disabled", [](auto&, auto&, Probe& p) { p.SetEnabled(false); },
         [](auto&, auto&, Probe& p) { p.SetEnabled(true); }},
        {"component disabled and enabled again before the next frame",
         [](auto&, auto&, Probe& p) {
             // Switching off is what ends the routine; being enabled again by the time the next
             // frame comes does not bring it back.
             p.SetEnabled(false);
             p.SetEnabled(true);
         },
         nullptr},
        {"object deactivated", [](auto&, engine::Object& o, auto&) { o.SetActive(false); },
         [](auto&, engine::Object& o, auto&) { o.SetActive(true); }},
        {"parent deactivated", [](engine::Object& parent, auto&, auto&) { parent.SetActive(false); },
         [](engine::Object& parent, auto&, auto&) { parent.SetActive(true); }},
        {"routines stopped", [](auto&, auto&, Probe& p) { p.StopAllRoutines(); }, nullptr},
        {"object destroyed", [&](auto&, engine::Object& o, auto&) { scene.Destroy(o); }, nullptr},
        {"parent destroyed", [&](engine::Object& parent, auto&, auto&) { scene.DestroyImmediate(parent); },
         nullptr},
    };
    for (const Stopper& stopper : stoppers) {
        SCOPED_TRACE(stopper.what);
        engine::Object& parent = scene.CreateObject("Parent");
        engine::Object& owner = scene.CreateObject("Owner", &parent);
        auto& probe = owner.AddComponent<Probe>(journal, "p");
        FrameWatch frame;
        // With 100 steps the routine is far from its own end during these few frames, so a freed
        // frame can only come from the stop.
        probe.StartRoutine(Steps(&journal, "r", 100, frame.Token()));
        Step(2);
        stopper.stop(parent, owner, probe);
        Step();
        if (stopper.resume)
            stopper.resume(parent, owner, probe);
        // Drops the lines from before and during the stop, so any "r:" line found below would be
        // from a routine that came back.
        journal.Take();
        Step(3);
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a test for the prefix "r:".
        for (const std::string& line : journal.Take())
            EXPECT_EQ(line.rfind("r:", 0), std::string::npos) << line;
        EXPECT_TRUE(frame.Gone());
        // The case that destroys the parent has already removed it. In the others it goes here, so
        // the next round does not find an old one by name.
        if (scene.Find("Parent", true))
            scene.DestroyImmediate(*scene.Find("Parent", true));
    }
}

TEST_F(EngineRoutineTest, RoutineThatDisablesItsOwnComponentEndsAtItsNextWait) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    journal.Take();
    FrameWatch frame;
    // The action disables the component while StartRoutine is still running. The body goes on to
    // its first wait and is ended there, so "after act" is not logged and the frame is gone by the
    // time the call returns.
    probe.StartRoutine(ActThenContinue(
        &journal, [&] { probe.SetEnabled(false); }, frame.Token()));
    EXPECT_TRUE(frame.Gone());
    probe.SetEnabled(true);
    Step(2);
    EXPECT_EQ(journal.Take(),
              (Lines{"act@0", "p.OnDisable", "p.OnEnable", "p.Start", "p.Update", "p.Update"}));
}

TEST_F(EngineRoutineTest, StartingOnAnInactiveComponentDoesNothing) {
    engine::Object& object = GetScene().CreateObject("Runner");
    auto& probe = object.AddComponent<Probe>(journal, "p");
    probe.SetEnabled(false);
    journal.Take();
    FrameWatch frame;
    probe.StartRoutine(Steps(&journal, "r", 3, frame.Token()));
    // No "r:0" is logged, so the body did not run at all; the token still shows that the coroutine
    // frame was created and freed.
    EXPECT_TRUE(frame.Gone());
    probe.SetEnabled(true);
    Step(2);
    EXPECT_EQ(journal.Take(), (Lines{"p.OnEnable", "p.Start", "p.Update", "p.Update"}));
}

TEST_F(EngineRoutineTest, DroppingTheSceneFreesRunningRoutines) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    FrameWatch frame;
    probe.StartRoutine(Steps(&journal, "r", 100, frame.Token()));
    Step(2);
    // Shows that the routine is still waiting, so that the check after DropScene proves the scene
    // freed it.
    EXPECT_FALSE(frame.Gone());
    DropScene();
    EXPECT_TRUE(frame.Gone());
}

engine::Routine Spawner(engine::Component* owner, Journal* journal, int count) {
    // Waiting first puts the starts below inside the pass that resumes routines, which is the
    // situation under test.
    co_await engine::NextFrame{};
    for (int i = 0; i < count; ++i)  // enough to move the scene's list of running routines
        owner->StartRoutine(Steps(journal, "child" + std::to_string(i), 1, nullptr));
    journal->Add(At("spawner:after starting"));
    co_await engine::NextFrame{};
    journal->Add(At("spawner:end"));
}

TEST_F(EngineRoutineTest, RoutinesStartedWhileRoutinesResumeWaitForTheNextFrame) {
    auto& probe = GetScene().CreateObject("Runner").AddComponent<Probe>(journal, "p");
    Step();
    journal.Take();
    probe.StartRoutine(Spawner(&probe, &journal, 40));
    Step();
    Lines frame = journal.Take();
    // One Update, 40 first lines from the children and one line from the spawner make 42. Children
    // resumed in the frame they started in would add 40 more.
    ASSERT_EQ(frame.size(), 42u);
    EXPECT_EQ(frame.front(), "p.Update");
    EXPECT_EQ(frame[1], "child0:0@2");
    EXPECT_EQ(frame.back(), "spawner:after starting@2");
    Step();
    frame = journal.Take();
    // Again 42: one Update, the end of the spawner, then 40 child ends in the order they were
    // started.
    ASSERT_EQ(frame.size(), 42u);
    EXPECT_EQ(frame[1], "spawner:end@3");
    EXPECT_EQ(frame[2], "child0:end@3");
    EXPECT_EQ(frame.back(), "child39:end@3");
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"p.Update"}));
}

TEST_F(EngineRoutineTest, RoutineThatDisablesAnotherComponentEndsThatOnesRoutines) {
    auto& first = GetScene().CreateObject("First").AddComponent<Probe>(journal, "first");
    auto& second = GetScene().CreateObject("Second").AddComponent<Probe>(journal, "second");
    FrameWatch secondFrame;
    FrameWatch firstFrame;
    first.StartRoutine(ActThenContinue(
        &journal, [] {}, firstFrame.Token()));
    second.StartRoutine(Steps(&journal, "second", 100, secondFrame.Token()));
    // The disabling is done from the first component's Update, which comes before routines resume
    // in that frame, so the second routine gets no further than the step it ran when started.
    first.onUpdate = [&] { second.SetEnabled(false); };
    // Removes "second:0@0", which was logged at the start and would otherwise fail the loop at the
    // end.
    journal.Take();
    Step(2);
    EXPECT_TRUE(secondFrame.Gone());
    // This one ended by itself in the first frame; disabling the other component did not get in
    // its way.
    EXPECT_TRUE(firstFrame.Gone());
    for (const std::string& line : journal.Take())
        EXPECT_EQ(line.rfind("second:", 0), std::string::npos) << line;
}

}  // namespace
}  // namespace enginetest
