// Destruction: deferred to the end of the frame (the object stops updating at once), delayed by
// scaled time, immediate; safe while the frame loop walks its lists; weak handles read empty after.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using Lines = std::vector<std::string>;

using EngineDestroyTest = EngineTest;

// Destroys a parent from another object's Update and follows the rest of that frame. The victim
// and its child get no further Update, yet handles to them stay set until the hooks have run at
// the frame's end.
TEST_F(EngineDestroyTest, DestroyStopsUpdatesAtOnceAndHandlesReadEmptyAfterTheFrame) {
    engine::Scene& scene = GetScene();
    auto& killer = scene.CreateObject("Killer").AddComponent<Probe>(journal, "killer");
    engine::Object& victim = scene.CreateObject("Victim");
    auto& victimProbe = victim.AddComponent<Probe>(journal, "victim");
    engine::Object& child = scene.CreateObject("VictimChild", &victim);
    child.AddComponent<Probe>(journal, "child");
    auto& watcher = scene.CreateObject("Watcher").AddComponent<Probe>(journal, "watcher");
    // This frame gets the starts and first updates out of the way, so the journal then holds just
    // the lines of the frame under test.
    Step();
    journal.Take();

    const engine::Weak<engine::Object> victimHandle(victim);
    const engine::Weak<engine::Object> childHandle(child);
    const engine::Weak<Probe> victimProbeHandle(victimProbe);
    bool killed = false;
    // The killer was created before the victim, so its Update runs first; a victim that went on
    // updating would show up as a line in the same frame.
    killer.onUpdate = [&] {
        // exchange returns the old value, so the body runs in the first call alone. Later calls
        // must not reach it, since `victim` and `child` are references to objects that are gone by
        // then.
        if (std::exchange(killed, true))
            return;
        scene.Destroy(victim);
        EXPECT_TRUE(victim.IsDestroying());
        // The mark covers the whole subtree at once, and Find already passes over a marked object
        // although it still exists.
        EXPECT_TRUE(child.IsDestroying());
        EXPECT_EQ(scene.Find("Victim"), nullptr);
    };
    bool watcherSawHandles = false;
    // The watcher was created last, so it looks at the handles after the killer has asked for the
    // destroy, within the same frame.
    watcher.onUpdate = [&] { watcherSawHandles = victimHandle && childHandle && victimProbeHandle; };
    Step();

    EXPECT_TRUE(watcherSawHandles);  // still there for the rest of the frame
    EXPECT_FALSE(victimHandle);
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(victimProbeHandle);
    // Both updates come before any destruction. The parent's hooks run before the child's, and on
    // each object OnDisable comes before OnDestroy.
    EXPECT_EQ(journal.Take(), (Lines{"killer.Update", "watcher.Update", "victim.OnDisable",
                                     "victim.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
    // Another frame shows that the hooks do not run a second time.
    Step();
    EXPECT_EQ(journal.Take(), (Lines{"killer.Update", "watcher.Update"}));
}

// Mixes two requests for the end of the frame with a delayed one for the same object; the hooks
// must still run once.
TEST_F(EngineDestroyTest, AskingTwiceDestroysOnce) {
    engine::Scene& scene = GetScene();
    engine::Object& object = scene.CreateObject("Twice");
    object.AddComponent<Probe>(journal, "twice");
    journal.Take();
    scene.Destroy(object);
    scene.Destroy(object);
    scene.Destroy(object, 1.0f);
    // One second takes four frames here, so eight go well past the delayed request, which must
    // find nothing left to destroy. The object was marked before its first frame, so the journal
    // has no Start or Update either.
    Step(8);
    EXPECT_EQ(journal.Take(), (Lines{"twice.OnDisable", "twice.OnDestroy"}));
}

TEST_F(EngineDestroyTest, DestroyRequestedByOnDestroyHappensInTheSameFrame) {
    engine::Scene& scene = GetScene();
    engine::Object& first = scene.CreateObject("First");
    auto& firstProbe = first.AddComponent<Probe>(journal, "first");
    engine::Object& second = scene.CreateObject("Second");
    second.AddComponent<Probe>(journal, "second");
    const engine::Weak<engine::Object> secondHandle(second);
    // This request arrives while the end-of-frame destroys are already under way, so that pass has
    // to pick up requests added during it instead of leaving them for the next frame.
    firstProbe.onDestroy = [&] { scene.Destroy(second); };
    journal.Take();

    scene.Destroy(first);
    Step();
    EXPECT_FALSE(secondHandle);
    // A destroying object neither starts nor updates; the other one runs its frame first.
    EXPECT_EQ(journal.Take(), (Lines{"second.Start", "second.Update", "first.OnDisable", "first.OnDestroy",
                                     "second.OnDisable", "second.OnDestroy"}));
}

// One Update that destroys, destroys at once and creates, while the loop is walking the list.
TEST_F(EngineDestroyTest, ChangesMadeWhileTheFrameLoopRunsAreSafe) {
    // Creation order is walk order: when the actor acts, one component has been updated and three
    // are still ahead of it.
    engine::Scene& scene = GetScene();
    auto& before = scene.CreateObject("Before").AddComponent<Probe>(journal, "before");
    auto& actor = scene.CreateObject("Actor").AddComponent<Probe>(journal, "actor");
    engine::Object& deferred = scene.CreateObject("Deferred");
    deferred.AddComponent<Probe>(journal, "deferred");
    engine::Object& immediate = scene.CreateObject("Immediate");
    immediate.AddComponent<Probe>(journal, "immediate");
    auto& after = scene.CreateObject("After").AddComponent<Probe>(journal, "after");
    // Counts as the first of the three updates checked at the end.
    Step();

    const engine::Weak<engine::Object> immediateHandle(immediate);
    std::vector<engine::Weak<Probe>> spawned;
    bool acted = false;
    actor.onUpdate = [&] {
        if (std::exchange(acted, true))
            return;
        scene.Destroy(deferred);
        // Removes an entry the walk has not reached yet. The handle must be empty as soon as the
        // call returns, not at the end of the frame.
        scene.DestroyImmediate(immediate);
        EXPECT_FALSE(immediateHandle);
        scene.Destroy(before.Owner());  // already updated this frame
        for (int i = 0; i < 64; ++i)    // enough to move the scene's component list
            spawned.emplace_back(
                scene.CreateObject("Spawned" + std::to_string(i)).AddComponent<Probe>(journal, "spawned"));
    };
    journal.Take();
    Step();
    Lines frame;
    // rfind with position 0 can match only at the start of the line, so this is a prefix test. It
    // drops the newcomers' lines and leaves those of the five original objects.
    for (std::string& line : journal.Take())
        if (line.rfind("spawned.", 0) != 0)
            frame.push_back(std::move(line));
    // The immediate object's hooks fall inside the actor's Update, before the walk goes on to
    // "after". The two deferred ones follow the last Update in the order they were asked for, not
    // in creation order.
    EXPECT_EQ(frame, (Lines{"before.Update", "actor.Update", "immediate.OnDisable", "immediate.OnDestroy",
                            "after.Update", "deferred.OnDisable", "deferred.OnDestroy", "before.OnDisable",
                            "before.OnDestroy"}));
    // Components added during the walk are not visited by it; their first Update comes with the
    // next Step.
    for (const auto& handle : spawned) EXPECT_EQ(handle->updates, 0);

    Step();
    // Three frames, three updates: removals and additions around them made the walk neither skip
    // nor repeat these two.
    EXPECT_EQ(after.updates, 3);
    EXPECT_EQ(actor.updates, 3);
    for (const auto& handle : spawned) EXPECT_EQ(handle->updates, 1);
}

TEST_F(EngineDestroyTest, DestroyImmediateRunsTheHooksNowAndEmptiesHandles) {
    engine::Scene& scene = GetScene();
    engine::Object& parent = scene.CreateObject("Parent");
    parent.AddComponent<Probe>(journal, "parent");
    engine::Object& child = scene.CreateObject("Child", &parent);
    auto& childProbe = child.AddComponent<Probe>(journal, "child");
    const engine::Weak<engine::Object> childHandle(child);
    // A handle to the base type made from a Probe; it must empty along with the object just as a
    // handle to the exact type does.
    const engine::Weak<engine::Component> childProbeHandle(childProbe);
    journal.Take();

    scene.DestroyImmediate(parent);
    // No Step has run since the call, so these lines can only have been written inside
    // DestroyImmediate, parent first.
    EXPECT_EQ(journal.Take(),
              (Lines{"parent.OnDisable", "parent.OnDestroy", "child.OnDisable", "child.OnDestroy"}));
    EXPECT_FALSE(childHandle);
    EXPECT_FALSE(childProbeHandle);
    // The parent was the only root, so its removal leaves the list of roots empty.
    EXPECT_TRUE(scene.Roots().empty());
    // Later frames must not run the hooks again or visit what was removed.
    Step(2);
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(EngineDestroyTest, DestroyingAChildLeavesTheParent) {
    engine::Scene& scene = GetScene();
    engine::Object& parent = scene.CreateObject("Parent");
    scene.CreateObject("Keep", &parent);
    engine::Object& doomed = scene.CreateObject("Doomed", &parent);
    scene.CreateObject("AlsoKeep", &parent);
    scene.Destroy(doomed);
    Step();
    // An assertion that stops the test, because the lines below index both children. The gap left
    // by the middle child closes and the others keep their order.
    ASSERT_EQ(parent.ChildCount(), 2u);
    EXPECT_EQ(parent.Child(0).Name(), "Keep");
    EXPECT_EQ(parent.Child(1).Name(), "AlsoKeep");
}

// The expected frames are the delay divided by the scaled frame time, rounded up. With frames of
// 0.25 s, a delay of 1 s at scale 0.5 gives 1 / 0.125 = 8.
struct DelayCase {
    float timeScale;
    float delay;
    int framesAlive;  ///< frames of kFrame real seconds it still updates in, counting the last
};

// Adds the parameter through WithParamInterface, since TestWithParam would bring in a second
// ::testing::Test base beside the one EngineTest has.
class EngineDelayedDestroyTest : public EngineTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(EngineDelayedDestroyTest, WaitsScaledTime) {
    const DelayCase c = GetParam();
    engine::Scene& scene = GetScene();
    engine::Object& object = scene.CreateObject("Delayed");
    object.AddComponent<Probe>(journal, "delayed");
    const engine::Weak<engine::Object> handle(object);
    engine::Time::SetTimeScale(c.timeScale);

    scene.Destroy(object, c.delay);
    // A pending delay does not mark the object: it goes on as usual until its time is up.
    EXPECT_FALSE(object.IsDestroying());
    // Runs one frame fewer than framesAlive, so the Step after the loop has to be the one that
    // destroys. With framesAlive at 1 the loop does not run at all.
    for (int frame = 1; frame < c.framesAlive; ++frame) {
        Step();
        ASSERT_TRUE(handle) << "gone after frame " << frame;
    }
    Step();
    ASSERT_FALSE(handle);
    // Destruction is the last thing written, so the object did not update after it.
    EXPECT_EQ(journal.Lines().back(), "delayed.OnDestroy");
}

// A delay of 0.3 s is not over after one frame of 0.25 s and so takes two, while exactly 0.25 s is
// over within the first.
INSTANTIATE_TEST_SUITE_P(Delays, EngineDelayedDestroyTest,
                         ::testing::Values(DelayCase{1.0f, 1.0f, 4}, DelayCase{0.5f, 1.0f, 8},
                                           DelayCase{2.0f, 1.0f, 2}, DelayCase{1.0f, 0.3f, 2},
                                           DelayCase{1.0f, 0.25f, 1}));

TEST_F(EngineDestroyTest, DelayedDestroyWaitsForeverWhileTimeIsStopped) {
    engine::Scene& scene = GetScene();
    engine::Object& object = scene.CreateObject("Frozen");
    const engine::Weak<engine::Object> handle(object);
    engine::Time::SetTimeScale(0);
    scene.Destroy(object, 0.5f);
    // Forty frames of real time add nothing to scaled time at scale 0, so the half second does not
    // start to run down.
    Step(40);
    EXPECT_TRUE(handle);
    engine::Time::SetTimeScale(1);
    // Back at scale 1, two frames of 0.25 s make up the full half second; the frames spent stopped
    // count for nothing.
    Step(2);
    EXPECT_FALSE(handle);
}

// Asked for from inside a frame, the delay counts from that moment: the object lives through every
// frame until the whole delay has passed.
TEST_F(EngineDestroyTest, DelayedDestroyAskedDuringAFrameCountsFromTheRequest) {
    engine::Scene& scene = GetScene();
    auto& probe = scene.CreateObject("SelfTimed").AddComponent<Probe>(journal, "timed");
    Step(2);
    const engine::Weak<Probe> handle(probe);
    // Negative means not asked yet; the handler tests for this so that it makes its request once.
    double requestedAt = -1;
    double lastUpdate = -1;
    probe.onUpdate = [&] {
        lastUpdate = engine::Time::Now();
        if (requestedAt < 0) {
            requestedAt = engine::Time::Now();
            scene.Destroy(probe.Owner(), 1.0f);
        }
    };
    // Ends as soon as the object is gone; the limit of ten frames keeps a failure from looping
    // forever.
    for (int frame = 0; frame < 10 && handle; ++frame) Step();
    EXPECT_FALSE(handle);
    // Asked at time t, the object still updates at t + 0.25, 0.5, 0.75 and 1.0, and is destroyed
    // at the end of that last frame.
    EXPECT_DOUBLE_EQ(lastUpdate - requestedAt, 1.0);
}

TEST_F(EngineDestroyTest, HandlesStayEmptyWhenNewThingsAreMade) {
    engine::Scene& scene = GetScene();
    engine::Object& object = scene.CreateObject("Old");
    auto& probe = object.AddComponent<Probe>(journal, "old");
    const engine::Weak<engine::Object> objectHandle(object);
    // Converts a handle to a derived type into one to its base; both must refer to the same
    // component.
    const engine::Weak<engine::Component> asComponent = engine::Weak<Probe>(probe);
    const std::uint64_t oldId = object.Id();
    EXPECT_EQ(asComponent.Get(), &probe);

    scene.DestroyImmediate(object);
    // New objects may land at the same address; the old handles must not see them.
    std::vector<std::uint64_t> newIds;
    for (int i = 0; i < 32; ++i) {
        engine::Object& fresh = scene.CreateObject("Old");
        // Ids of components and of objects go into one list, because neither kind may be given the
        // old object's id again.
        newIds.push_back(fresh.AddComponent<Probe>(journal, "fresh").Id());
        newIds.push_back(fresh.Id());
    }
    EXPECT_FALSE(objectHandle);
    EXPECT_FALSE(asComponent);
    EXPECT_FALSE(engine::Tracked::IsAlive(oldId));
    for (std::uint64_t id : newIds) EXPECT_NE(id, oldId);
    // Empty handles compare equal however they became empty: made without a target, made from
    // null, or left behind by a destroyed object.
    EXPECT_TRUE(engine::Weak<engine::Object>() == engine::Weak<engine::Object>(nullptr));
    EXPECT_TRUE(objectHandle == engine::Weak<engine::Object>());
}

// Handles hold a slot of a table and the slot's generation; slots are used again and again by new
// things, which must never bring an old handle back.
TEST_F(EngineDestroyTest, HandlesStayEmptyWhileTheirSlotIsUsedAgainAndAgain) {
    engine::Scene& scene = GetScene();
    std::vector<engine::Weak<engine::Object>> gone;
    std::vector<engine::Weak<engine::Component>> goneComponents;
    std::vector<std::uint64_t> ids;
    for (int round = 0; round < 200; ++round) {
        engine::Object& object = scene.CreateObject("Round" + std::to_string(round));
        auto& probe = object.AddComponent<Probe>(journal, "p");
        const engine::Weak<Probe> probeHandle(probe);
        ASSERT_EQ(probeHandle.Get(), &probe);
        ASSERT_TRUE(engine::Tracked::IsAlive(object.Id()));
        ids.push_back(object.Id());
        ids.push_back(probe.Id());
        // Looks at every earlier handle in each round, after the new object and probe exist, so a
        // handle brought back by a reused slot fails in the round where it happens.
        for (const auto& old : gone) ASSERT_FALSE(old) << "round " << round;
        for (const auto& old : goneComponents) ASSERT_FALSE(old) << "round " << round;
        gone.emplace_back(object);
        goneComponents.emplace_back(probe);
        // Odd rounds destroy at once and even ones at the end of a frame, so slots are given back
        // by both ways of destroying.
        if (round % 2) {
            scene.DestroyImmediate(object);
        } else {
            scene.Destroy(object);
            Step();
        }
    }
    journal.Take();
    for (const auto& old : gone) EXPECT_FALSE(old);
    for (std::uint64_t id : ids) EXPECT_FALSE(engine::Tracked::IsAlive(id));
    // Sorting puts equal ids side by side, where adjacent_find sees them. The list holds 400 ids,
    // one object and one probe for each round.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "an id was given twice";
    // IsAlive must also answer false for numbers at both ends of the range that belong to nothing
    // alive.
    EXPECT_FALSE(engine::Tracked::IsAlive(0));
    EXPECT_FALSE(engine::Tracked::IsAlive(~std::uint64_t{0}));
}

TEST_F(EngineDestroyTest, RequiredReferenceThatIsMissingStopsNamingItsType) {
    engine::Scene& scene = GetScene();
    engine::Object& object = scene.CreateObject("Gone");
    const engine::Weak<engine::Object> handle(object);
    const engine::Weak<Probe> unset;
    scene.DestroyImmediate(object);
    // EXPECT_DEATH runs the statement in a child process, so the fatal exit does not end the test
    // run. The two messages tell a target that was destroyed from a handle that was never set.
    EXPECT_DEATH((void)handle->Name(),
                 "fatal: a required reference to engine::Object was used after its target was destroyed");
    EXPECT_DEATH((void)(*unset).updates,
                 "fatal: a required reference to enginetest::.*Probe was used but never set");
}

}  // namespace
}  // namespace enginetest
